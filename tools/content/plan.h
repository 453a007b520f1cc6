#pragma once
// What the content tool makes: one job per picture (with its faces, mask,
// silhouette and large copy), per sound and per animation, each with the
// files it writes and a recipe that changes whenever anything the files are
// made from changes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "descriptions.h"
#include "game/content/names/assetneed.h"
#include "labelfont.h"
#include "picture.h"

namespace content {

struct Job {
  std::string what;                  // the name it makes, for messages
  std::vector<std::string> outputs;  // files below the data folder
  uint64_t recipe = 0;
  // Writes the outputs below root; false with the reason.
  std::function<bool(const std::string& root, LabelFont& font, std::string& error)> make;
};

// The size a picture is made in: the size the game relies on, else its
// look's, kept within its room.
AssetSize PictureSize(const AssetNeed& picture, const Look& look);

// The words a picture of this look shows: its label, where the look and its
// shape draw one (none on scenes, props, faces and the pictures of controls
// that draw their own text).
std::string DrawnWords(const Look& look, const AssetNeed& picture);

// The picture a need is made as, as the run writes it; false with the reason
// (a look the descriptions lack).
bool DrawNeed(const AssetNeed& picture, const Descriptions& descriptions, LabelFont& font, Image& image,
              std::string& error);

// Every job for the manifest and the descriptions (described sounds and
// animations the manifest does not name are made too; a picture that is an
// animation's frame strip is the animation's). false with the first
// problem: a picture without a look, a face without a variant look, a mask
// of a picture the manifest does not list, two jobs writing one file.
bool MakePlan(const std::vector<AssetNeed>& needs, const Descriptions& descriptions, std::vector<Job>& jobs,
              std::string& error);

}  // namespace content
