#pragma once
// Loading the picture behind an image name, as a texture load needs it: the
// file is found (FindImageFile), the reader is chosen by its final extension,
// and an alpha mask is merged in: an explicit one ("mask=<file>" among the
// options, else the mask name given) or, for a JPEG, the file beside it whose
// name ends in ".mask.png" instead of ".jpg". The mask's red channel becomes
// the image's alpha. Alpha flags, size rules and uploads are the caller's.
#include <cstdint>

#include "core/base/tstring.h"
#include "core/image/image.h"
#include "core/image/imagename.h"

struct TImageFileInfo {
  TImageFormat format = TImageFormat::None;
  TString fileName;         // the image file found, without options
  TString maskName;         // the mask file found, or empty
  bool maskBeside = false;  // maskName is the ".mask.png" found beside a JPEG
  bool hasAlpha = false;    // the file's own alpha channel (PNG, JPEG-2000)
  uint32_t width = 0, height = 0;
};

// Decodes into the sink and merges the mask; info tells what was found even
// when the load fails. A PVR file is recognised but not read: the result is
// false with format Pvr and the names filled in, and the caller refuses it
// with its own message. Failures are logged (the PVR refusal excepted).
bool LoadImageFile(const TString& name, const TString& maskName, TImageSink& sink, TImageFileInfo& info);
