// Writes the seeds of the ".anm" fuzz target into the folder given: a few
// valid files of each version, with anchors, a script and an empty frame list,
// and files over the target's own picture: frames that fit it, frames far
// larger than it, and frame rectangles that fit it one by one but not
// together.
#include <fstream>
#include <string>

#include "support/anmwriter.h"

namespace {

void Save(const std::string& folder, const char* name, const std::string& bytes) {
  std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  Save(folder, "v1", AnmWriter().Header(1, "strip.png", 2).Frame(1, 0, 0, 8, 8, 4, 4).Frame(1, 8, 0, 8, 8, 4, 4).Bytes());
  Save(folder, "v2_script",
       AnmWriter().Header(2, "strip.png", 1).Frame(2, 0, 0, 16, 16, 8, 8, 0.5f, "first").Tag("SCRP").String("go()").Bytes());
  AnmWriter anchors;
  anchors.Header(3, "strip.png", 1).Int(1).Int(2).Int(0).Int(0).Int(4).Int(4).Float(1);
  for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f}) anchors.Float(v);
  anchors.String("f").Int(2).Int(1).Int(1).String("hand").Int(3).Int(3).String("foot");
  Save(folder, "anchors", anchors.Bytes());
  Save(folder, "empty", AnmWriter().Header(2, "strip.png", 0).Bytes());
  Save(folder, "picture",
       AnmWriter().Header(2, "pic.png", 2).Frame(2, 0, 0, 2, 4, 1, 1).Frame(2, 2, 0, 2, 4, 1, 1).Bytes());
  AnmWriter huge;
  huge.Header(2, "pic.png", 64);
  for (int i = 0; i < 64; ++i) huge.Frame(2, 0, 0, 2048, 2048, 0, 0);
  Save(folder, "frames_larger_than_picture", huge.Bytes());
  AnmWriter together;
  together.Header(2, "pic.png", 5);
  for (int i = 0; i < 5; ++i) together.Frame(2, i % 3, i / 3, 2, 2, 0, 0);
  Save(folder, "frames_larger_than_picture_together", together.Bytes());
  return 0;
}
