#pragma once
// EXPECT_USER_ERROR(statement, message): the statement throws a UserError
// (or a subclass) whose message is exactly message.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"

#define EXPECT_USER_ERROR(statement, message) \
  EXPECT_THAT([&] { statement; }, ::testing::ThrowsMessage<::petrilab::UserError>(::testing::StrEq(message)))
