#pragma once
// The image readers and writers. Every file goes through the engine's file
// layer (OpenFile), so names may point into packages or memory blocks, and a
// name the file layer refuses (outside its folder) simply fails to open.
// Readers fail on truncated or damaged files with one log line and false;
// nothing a file holds can end the process. A failed read may leave partial
// rows in the sink.
#include <cstddef>
#include <cstdint>

#include "core/base/tstring.h"
#include "core/image/image.h"

// PNG: palettes, low bit depths and grey are expanded, 16-bit channels cut to
// 8, a tRNS chunk becomes alpha, a gAMA chunk is corrected to a screen gamma of
// 2.2. hasAlpha: the file's colour type carries alpha (for a palette, also a
// tRNS chunk); a grey or RGB file with tRNS fills alpha but reports none.
bool LoadPng(const TString& fileName, TImageSink& sink, bool* hasAlpha = nullptr);

// JPEG: always opaque (alpha 255); grey files give blue = green = red. Library
// messages reach the log; a file cut short fails, one that lacks only its end
// marker loads with a warning.
bool LoadJpeg(const TString& fileName, TImageSink& sink);

// JPEG-2000, a jp2 file or a raw code stream. Grey images take component 0 as
// grey and component 1, when present, as alpha; others take components 0, 1, 2
// as red, green, blue and component 3 as alpha. Samples of other precisions are
// scaled to 8 bits.
bool LoadJp2(const TString& fileName, TImageSink& sink, bool* hasAlpha);

// Writers take engine pixels, rows rowBytes apart. quality: 0..1 (JPEG only).
bool SaveJpeg(const TString& fileName, float quality, uint32_t width, uint32_t height, size_t rowBytes,
              const uint8_t* pixels);
bool SavePng(const TString& fileName, float quality, uint32_t width, uint32_t height, size_t rowBytes,
             const uint8_t* pixels);
