#pragma once
// One line of the statistics file: the block name, the local date and time, the
// total play time in seconds, then the block's values, comma-separated and ended
// by CR LF. A field is enclosed in double quotes (its own quotes doubled) when
// it could otherwise not be told apart from its neighbours.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/tstring.h"

// A value: enclosed unless it begins with an ASCII digit and holds no comma,
// double quote, CR or LF; an empty value is two double quotes.
std::string QuoteMetricsValue(std::string_view value);
// A block name: bare unless it holds a comma, double quote, CR or LF.
std::string QuoteBlockName(std::string_view name);

std::string FormatMetricsLine(const TString& blockName, const std::tm& localTime, uint32_t totalSeconds,
                              const std::vector<TString>& values);
