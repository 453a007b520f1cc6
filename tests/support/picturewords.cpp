/*
 * Finds where a picture's words lie on the screen by drawing the picture again, then measures them
 * in a screenshot. Load must succeed before At, which uses the pictures, looks and font it filled
 * in; PictureWordsRead needs only the results of At and the shot.
 */
#include "support/picturewords.h"

#include <cstdio>
#include <map>

#include "descriptions.h"
#include "game/content/names/assetneed.h"
#include "labelfont.h"
#include "plan.h"
#include "support/readfile.h"
#include "support/textcontrast.h"

struct PictureWords::Content {
  content::Descriptions descriptions;
  content::LabelFont font;
  std::map<std::string, AssetNeed> pictures;  // by file
};

PictureWords::PictureWords() : mContent(std::make_unique<Content>()) {}
// Defined here because unique_ptr can delete Content only where that type is complete.
PictureWords::~PictureWords() = default;

bool PictureWords::Load(std::string& error) {
  std::vector<AssetNeed> needs;
  if (!ParseManifest(ReadWholeFile(QZ_CONTENT_MANIFEST), needs, error)) return false;
  // When two needs give the same file, emplace keeps the first.
  for (const AssetNeed& need : needs)
    if (need.kind == AssetKind::kPicture) mContent->pictures.emplace(AssetFile(need), need);
  std::string looks;
  if (!content::ReadTextFile(QZ_CONTENT_LOOKS, looks)) {
    error = QZ_CONTENT_LOOKS ": missing";
    return false;
  }
  if (!content::ParseLooks(looks, QZ_CONTENT_LOOKS, mContent->descriptions.looks, error)) return false;
  // The font's name comes from the looks, so they must be parsed first.
  std::string font = QZ_FONT_SOURCE_DIR;
  font += "/";
  font += mContent->descriptions.looks.font;
  return mContent->font.Open(font, error);
}

std::optional<PictureWord> PictureWords::At(const std::string& picture, int x, int y) {
  AssetNeed probe;
  probe.name = picture;
  // The keys were made by AssetFile, so the name must pass through it too.
  const auto need = mContent->pictures.find(AssetFile(probe));
  if (need == mContent->pictures.end()) return std::nullopt;
  content::Image image;
  std::string error;
  if (!content::DrawNeed(need->second, mContent->descriptions, mContent->font, image, error) || image.words.empty())
    return std::nullopt;
  PictureWord word;
  word.picture = picture;
  word.words = image.words;
  // Label offsets count from the picture's corner: x 100, labelLeft 8 and labelWidth 40 give 108
  // to 148.
  word.rect = TRect(x + image.labelLeft, y + image.labelTop, x + image.labelLeft + image.labelWidth,
                    y + image.labelTop + image.labelHeight);
  word.colour = image.labelColour;
  return word;
}

::testing::AssertionResult PictureWordsRead(const Screenshot& shot, const std::vector<PictureWord>& words,
                                            double ratio) {
  // An empty list fails, so a check that gathered no words cannot pass.
  if (words.empty()) return ::testing::AssertionFailure() << "no picture shows words";
  std::string faint;
  for (const PictureWord& word : words) {
    const double contrast = TextOverBackdrop(shot, word.rect, word.colour);
    if (contrast >= ratio || contrast == kCovered) continue;
    char line[64];
    std::snprintf(line, sizeof line, "%.2f", contrast);
    faint += "\n  \"" + word.words + "\" (" + word.picture + ") reads at " + line + ":1";
  }
  if (faint.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "picture words below " << ratio << ":1 against their picture:" << faint;
}
