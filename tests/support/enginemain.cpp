// Test entry for engine code: the main thread takes engine thread number 0
// before anything else, as the program's start-up does.
#include <gtest/gtest.h>

#include "core/base/threadnumber.h"

int main(int argc, char** argv) {
  RegisterThreadNumber();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
