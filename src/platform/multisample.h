#pragma once
// Multisampling when the device is made: the level asked for, else the next
// lower ones, else none.
#include <functional>

// 2, 4 and 6 are used as they are; any other level means no multisampling (0).
int MultisampleType(int level);

// Makes the device with the multisample type and answers whether it was made
// and, when it was, the type it has.
using TMakeDeviceWithSamples = std::function<bool(int type, int& obtained)>;

// Tries the level asked for, then each level 2 below the last, until a device
// is made that has exactly the level tried; a level of 0 or below is the last
// try. So 6 is tried, then 4, 2 and 0; 3 makes three tries without
// multisampling (3, 1, -1). Answers the last level tried.
int MakeDeviceWithMultisample(int level, const TMakeDeviceWithSamples& makeDevice);
