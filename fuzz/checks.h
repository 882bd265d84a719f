#pragma once
// What the fuzz targets check about one input, shared with the regression
// test that runs the kept inputs in every build. A broken property aborts.

#include <cstddef>
#include <cstdint>

namespace petrilab::fuzz {

// A net file either fails with UserError or gives a sheet that its own
// file, and its PNML document when PNML can hold it, give back unchanged.
void CheckNetFile(const std::uint8_t* data, std::size_t size);

// A PNML document either fails with UserError or gives a sheet that its
// own PNML document and its net file give back unchanged.
void CheckPnml(const std::uint8_t* data, std::size_t size);

// The input as a cell's text through the strict integer and real
// conversions: they fail with UserError or give a number whose text reads
// back as the same number.
void CheckConversions(const std::uint8_t* data, std::size_t size);

}  // namespace petrilab::fuzz
