/*
 * Reads the looks description into a Looks and stops at the first line it cannot take. ParseLooks
 * cuts off a line, drops its comment, splits it at blanks and goes by the first word: each setting
 * of a look passes through LookSetting, and a variant's words through ParseVariant. The small
 * parsers below them report only success or failure, and ParseLooks puts the file name and line
 * number in front of the reason. After a failure the result holds whatever was read before it, so
 * callers have to check the return value.
 */
#include "looks.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace content {
namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The whole text must be the number: the check of end refuses "12px", and an empty text fails as
// well. The range is tested after the value is stored, so "300" against 0 to 255 returns false but
// leaves 300 in value.
bool Int(std::string_view text, int low, int high, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// "<r>,<g>,<b>" or three words from `from`.
bool Colour(const std::vector<std::string_view>& parts, uint32_t& colour) {
  if (parts.size() != 3) return false;
  int c[3];
  for (int i = 0; i < 3; ++i)
    if (!Int(parts[static_cast<size_t>(i)], 0, 255, c[i])) return false;
  // Alpha is fixed at 255, so 255,128,0 becomes 0xFFFF8000. The colour is written only once all
  // three parts are good.
  colour = 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
  return true;
}

// Empty parts are kept: "1,,2" gives three, and Int then refuses the middle one. The parts are
// views into the text, which has to outlive them.
std::vector<std::string_view> Split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(by, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The word must match exactly, case included; without a match the shape stays as it was.
bool ParseShape(std::string_view word, Shape& shape) {
  static const std::pair<const char*, Shape> kShapes[] = {{"rect", Shape::kRect},
                                                          {"rounded", Shape::kRounded},
                                                          {"ellipse", Shape::kEllipse},
                                                          {"diamond", Shape::kDiamond},
                                                          {"varied", Shape::kVaried},
                                                          {"frame", Shape::kFrame},
                                                          {"hexagon", Shape::kHexagon},
                                                          {"ring", Shape::kRing},
                                                          {"twin", Shape::kTwin},
                                                          {"band", Shape::kBand},
                                                          {"branch", Shape::kBranch},
                                                          {"branchrising", Shape::kBranchRising},
                                                          {"scissors", Shape::kScissors},
                                                          {"scissorsclosed", Shape::kScissorsClosed},
                                                          {"jigsaw", Shape::kJigsaw},
                                                          {"pathstraight", Shape::kPathStraight},
                                                          {"pathturn", Shape::kPathTurn},
                                                          {"mosaic", Shape::kMosaic},
                                                          {"badge", Shape::kBadge},
                                                          {"scene", Shape::kScene},
                                                          {"prop", Shape::kProp},
                                                          {"sea", Shape::kSea},
                                                          {"dirt", Shape::kDirt},
                                                          {"figure", Shape::kFigure},
                                                          {"place", Shape::kPlace},
                                                          {"face", Shape::kFace},
                                                          {"sun", Shape::kSun},
                                                          {"waves", Shape::kWaves},
                                                          {"pointer", Shape::kPointer}};
  for (const auto& [name, value] : kShapes)
    if (word == name) {
      shape = value;
      return true;
    }
  return false;
}

// One "key=value" of a look; false with the reason.
bool LookSetting(std::string_view word, Look& look, std::string& why) {
  const size_t equals = word.find('=');
  if (equals == std::string_view::npos) {
    why = "key=value expected: " + std::string(word);
    return false;
  }
  // Only the first '=' divides the word; a later one belongs to the value.
  const std::string_view key = word.substr(0, equals), value = word.substr(equals + 1);
  bool ok = false;
  if (key == "size") {
    const std::vector<std::string_view> parts = Split(value, 'x');
    ok = parts.size() == 2 && Int(parts[0], 1, 4096, look.width) && Int(parts[1], 1, 4096, look.height);
  } else if (key == "shape") {
    ok = ParseShape(value, look.shape);
  } else if (key == "fill") {
    // Looks start out with an automatic fill, so a given colour has to switch it off. Settings
    // apply in the order written, and of two fills the last decides.
    look.autoFill = value == "auto";
    ok = look.autoFill || Colour(Split(value, ','), look.fill);
  } else if (key == "saturation") {
    ok = Int(value, 0, 100, look.saturation);
  } else if (key == "brightness") {
    ok = Int(value, 0, 100, look.brightness);
  } else if (key == "text") {
    ok = Colour(Split(value, ','), look.text);
  } else if (key == "lighttext") {
    // One assignment on purpose: the flag is set exactly when the colour could be read, and the
    // same result decides whether the setting is accepted.
    ok = look.hasLightText = Colour(Split(value, ','), look.lightText);
  } else if (key == "textsize") {
    ok = Int(value, 4, 400, look.textSize);
  } else if (key == "opacity") {
    ok = Int(value, 0, 100, look.opacity);
  } else if (key == "outline") {
    ok = Int(value, 0, 64, look.outline);
  } else if (key == "label") {
    ok = value == "middle" || value == "none";
    look.drawsLabel = value != "none";
  } else if (key == "mark") {
    ok = ParseMark(value, look.mark);
  } else if (key == "scene") {
    static const char* const kKinds[] = {"landscape", "coast", "hall", "grove"};
    // The position in the list is the number stored, so reordering the names would change which
    // kind a look gets. An unknown name leaves ok false.
    for (int kind = 0; kind < 4; ++kind)
      if (value == kKinds[kind]) ok = true, look.sceneKind = kind;
  } else if (key == "horizon") {
    ok = Int(value, 10, 90, look.horizon);
  } else if (key == "part") {
    static const std::pair<const char*, ScenePart> kParts[] = {
        {"whole", ScenePart::kWhole}, {"top", ScenePart::kTop}, {"bottom", ScenePart::kBottom}, {"sky", ScenePart::kSky}};
    for (const auto& [name, part] : kParts)
      if (value == name) ok = true, look.part = part;
  } else {
    // Returns at once, because the message further down would replace this reason with the one for
    // a bad value.
    why = "unknown key \"" + std::string(key) + "\"";
    return false;
  }
  if (!ok) why = "bad value in \"" + std::string(word) + "\"";
  return ok;
}

// The words still include the statement and the state, so the effect is the third. The counts are
// exact: "grey" takes 3 words in all, "light" and "dark" 4, "tint" 6, and a surplus word makes the
// statement fail.
bool ParseVariant(const std::vector<std::string>& words, VariantLook& variant) {
  if (words.size() < 3) return false;
  const std::string& effect = words[2];
  if (effect == "grey") {
    variant.effect = VariantLook::Effect::kGrey;
    return words.size() == 3;
  }
  if (effect == "tint") {
    variant.effect = VariantLook::Effect::kTint;
    return words.size() == 6 && Colour({words[3], words[4], words[5]}, variant.tint);
  }
  if (effect != "light" && effect != "dark") return false;
  variant.effect = effect == "light" ? VariantLook::Effect::kLight : VariantLook::Effect::kDark;
  return words.size() == 4 && Int(words[3], 0, 100, variant.percent);
}

}  // namespace

bool ParseLooks(std::string_view text, const std::string& fileName, Looks& looks, std::string& error) {
  // Starts from the defaults, so nothing from an earlier parse remains.
  looks = Looks();
  int number = 0;
  // Takes the line number by reference and so names the line being read. It returns false to let a
  // caller report and leave in one statement.
  auto fail = [&](const std::string& why) {
    error = fileName + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so that the number agrees with the file.
    ++number;
    const size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    // The last line may lack its newline; then everything left is removed, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The cut is made at the first '#' even inside a word. Texts stored from here on lack the
    // comment, so rewording one does not change them.
    line = line.substr(0, line.find('#'));
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string& statement = words[0];
    std::string why;
    if (statement == "font" && words.size() == 2) {
      // A file of the font folder, by its plain name.
      if (words[1].find('/') != std::string::npos || words[1] == "." || words[1] == "..")
        return fail("a font is named without its folder: " + line);
      // A second font statement replaces the first, but both lines are kept in commonLines.
      looks.font = words[1];
      looks.commonLines += line + "\n";
    } else if (statement == "silhouette" && words.size() == 4) {
      if (!Colour({words[1], words[2], words[3]}, looks.silhouette)) return fail("bad colour: " + line);
      looks.commonLines += line + "\n";
    } else if (statement == "look" && words.size() >= 2) {
      Look look;
      look.name = words[1];
      look.line = line;
      for (size_t i = 2; i < words.size(); ++i)
        if (!LookSetting(words[i], look, why)) return fail(why);
      // emplace does not overwrite an existing entry, and its second result tells that the name
      // was already there. The look is copied in, so its name is still available for the message.
      if (!looks.looks.emplace(look.name, look).second) return fail("the look \"" + look.name + "\" is given twice");
    } else if (statement == "variant" && words.size() >= 2) {
      VariantLook variant;
      variant.line = line;
      if (!ParseVariant(words, variant))
        return fail("\"variant <state> light|dark <percent>\", \"grey\" or \"tint <r> <g> <b>\" expected: " + line);
      if (!looks.variants.emplace(words[1], variant).second)
        return fail("the variant \"" + words[1] + "\" is given twice");
    } else {
      return fail("not understood: " + line);
    }
  }
  // Checked after the loop because the statement may stand anywhere; an empty text ends here too.
  // No single line is to blame, so the message has no number.
  if (looks.font.empty()) {
    error = fileName + ": no \"font\" statement names the labels' font";
    return false;
  }
  return true;
}

}  // namespace content
