#pragma once
// Image names: an engine file name, optionally followed by "?" and option
// words separated by "," ("pic.png?mask=m.png,mipmap"). The reader is chosen
// by the final extension of the file name.
#include "core/base/tstring.h"

enum class TImageFormat { None, Pvr, Jpeg, Png, Jp2 };

// The format a file name asks for by its final extension (".pvr", ".jpg",
// ".png", ".jp2", in any case); options after "?" are ignored.
TImageFormat GetImageFormat(const TString& fileName);

// Splits at the first "?": base gets the name before it, options the "?" and
// all after it (empty without one).
void SplitImageName(const TString& name, TString& base, TString& options);

// Option words are separated by "," or "?" and match whole, ignoring ASCII case.
bool HasImageOption(const TString& options, const char* word);
// The text after "key=" of the first word that starts so; false when none does.
bool GetImageOptionValue(const TString& options, const char* key, TString& value);

// The image file a name stands for, with the name's options appended; empty
// when there is none. A base naming an existing file is the answer when it
// has an image extension (and nothing otherwise); a base without one is tried
// with ".pvr", ".jpg", ".png" and ".jp2" in turn. All tests go through the
// file layer, so only names it can open are found.
TString FindImageFile(const TString& name);
