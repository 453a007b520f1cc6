// The rules every location's tables keep, checked by the validator.
#include <gtest/gtest.h>
