#pragma once
// The base of the tests' renderer back ends: accepts every call and draws
// nothing; a fake overrides what it records.
#include "core/render/nullbackend.h"

class TTestBackend : public TNullBackend {};
