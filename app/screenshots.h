#pragma once
// Walks the road of one study through the real windows and saves a picture
// of each of the five windows: used to retake the documentation's
// screenshots.

#include <QString>

namespace petrilab {

class Desktop;

// Clicks through the windows of desktop (tree, picture, run, "Частоты",
// "Вероятности", graph) and saves form1.png .. form8.png into directory.
// Returns false, after saying why on stderr, when a step fails.
bool TakeScreenshots(Desktop& desktop, const QString& directory);

}  // namespace petrilab
