// The tube and the material library: geometry and material work without
// skins or animations.
#include <cmath>

#include "colladagen.h"
#include "docwriter.h"

namespace colladagen {

// Values are separated by single spaces with none at either end, so an empty list writes nothing.
// %g keeps six significant digits, so the text is a rounded form of each float.
void AppendFloats(std::string& out, const std::vector<float>& values) {
  for (size_t i = 0; i < values.size(); ++i) Append(out, i ? " %g" : "%g", double(values[i]));
}

// Writes one float source whose array is named after id, so the accessor can point back at it.
// params names the components of one element and must not be empty, since its size is the stride
// that divides the value count. The array counts floats and the accessor counts elements: 12
// floats under X, Y, Z give 12 and 4.
void AppendSource(std::string& out, const std::string& id, const std::vector<float>& values,
                  std::initializer_list<const char*> params) {
  const size_t stride = params.size();
  Append(out, "<source id=\"%s\"><float_array id=\"%s-array\" count=\"%zu\">", id.c_str(), id.c_str(), values.size());
  AppendFloats(out, values);
  Append(out, "</float_array><technique_common><accessor source=\"#%s-array\" count=\"%zu\" stride=\"%zu\">",
         id.c_str(), values.size() / stride, stride);
  for (const char* param : params) Append(out, "<param name=\"%s\" type=\"float\"/>", param);
  out += "</accessor></technique_common></source>\n";
}

// Relies on a source called id plus "-positions"; the VERTEX input written by AppendInputs reaches
// the positions through this element.
void AppendVertices(std::string& out, const std::string& id) {
  Append(out, "<vertices id=\"%s-vertices\"><input semantic=\"POSITION\" source=\"#%s-positions\"/></vertices>\n",
         id.c_str(), id.c_str());
}

// The offsets fix the layout of the <p> list that follows: each corner is a position, normal and
// uv index, in that order. Callers must write their triples to match, and name their sources with
// the same id.
void AppendInputs(std::string& out, const std::string& id) {
  Append(out,
         "<input semantic=\"VERTEX\" source=\"#%s-vertices\" offset=\"0\"/>"
         "<input semantic=\"NORMAL\" source=\"#%s-normals\" offset=\"1\"/>"
         "<input semantic=\"TEXCOORD\" source=\"#%s-uvs\" offset=\"2\" set=\"0\"/>",
         id.c_str(), id.c_str(), id.c_str());
}

// Needs at least two rings, because the v coordinate divides by rings - 1 and the quads lie
// between neighbouring rings.
std::string TubeDocument(const TubeSpec& spec) {
  const int around = spec.around, rings = spec.rings;
  std::vector<float> positions, normals, uvs;
  for (int ring = 0; ring < rings; ++ring)
    for (int i = 0; i < around; ++i) {
      const float angle = float(i) * 6.2831853f / float(around);
      positions.insert(positions.end(), {std::cos(angle), float(ring) * 0.05f, std::sin(angle)});
    }
  // A normal depends on the angle alone, so one ring of them serves the whole tube: by default 250
  // normals for 50250 positions.
  for (int i = 0; i < around; ++i) {
    const float angle = float(i) * 6.2831853f / float(around);
    normals.insert(normals.end(), {std::cos(angle), 0, std::sin(angle)});
  }
  // One more column than positions: the seam's texture coordinates differ.
  for (int ring = 0; ring < rings; ++ring)
    for (int i = 0; i <= around; ++i) uvs.insert(uvs.end(), {float(i) / float(around), float(ring) / float(rings - 1)});

  std::string out = kHeader;
  out += "<library_geometries><geometry id=\"Tube\" name=\"Tube\"><mesh>\n";
  AppendSource(out, "Tube-positions", positions, {"X", "Y", "Z"});
  AppendSource(out, "Tube-normals", normals, {"X", "Y", "Z"});
  AppendSource(out, "Tube-uvs", uvs, {"S", "T"});
  AppendVertices(out, "Tube");
  // Two triangles a quad, and one band of quads fewer than there are rings: 2 * 250 * 200 = 100000
  // by default. It must agree with the loops that write the corners below.
  Append(out, "<triangles count=\"%d\">", 2 * around * (rings - 1));
  AppendInputs(out, "Tube");
  out += "<p>";
  for (int ring = 0; ring + 1 < rings; ++ring)
    for (int i = 0; i < around; ++i) {
      // a reaches around on the last quad. Position and normal then wrap to column 0, while the uv
      // index stays on the extra column where u is 1. With around 250, corner(250, 1) writes 250 0
      // 501.
      auto corner = [&](int a, int r) {
        Append(out, "%d %d %d ", a % around + r * around, a % around, a + r * (around + 1));
      };
      corner(i, ring), corner(i + 1, ring), corner(i, ring + 1);
      corner(i + 1, ring), corner(i + 1, ring + 1), corner(i, ring + 1);
    }
  out += "</p></triangles></mesh></geometry></library_geometries>\n";
  out +=
      "<library_visual_scenes><visual_scene id=\"Scene\"><node id=\"TubeNode\"><instance_geometry url=\"#Tube\"/>"
      "</node></visual_scene></library_visual_scenes>\n"
      "<scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
  return out;
}

int MaterialCount(const MaterialSpec& spec) { return spec.patches * spec.rows; }

// Rounds up because material 0 is textured too: 10 materials with every 4th textured are 0, 4 and
// 8, and (10 + 3) / 4 = 3. Zero or less turns textures off and keeps the division from running.
int PictureCount(const MaterialSpec& spec) {
  return spec.texturedEvery > 0 ? (MaterialCount(spec) + spec.texturedEvery - 1) / spec.texturedEvery : 0;
}

std::string PictureName(int picture) { return "picture" + std::to_string(picture) + ".png"; }

// The libraries are tied together by ids built from the material number m: Material m uses Effect
// m, which, when textured, uses Image m. The scene at the end binds those materials to the rows of
// each patch.
std::string MaterialDocument(const MaterialSpec& spec) {
  const int materials = MaterialCount(spec);
  // The test for a positive step comes first so that the remainder is never taken by zero.
  auto textured = [&](int m) { return spec.texturedEvery > 0 && m % spec.texturedEvery == 0; };
  std::string out = kHeader;
  out += "<library_images>\n";
  // Image ids keep the material's number and so have gaps, while file names run without them: with
  // every 4th textured, Image4 names picture1.png. This keeps the names within 0 to PictureCount -
  // 1.
  for (int m = 0; m < materials; ++m)
    if (textured(m))
      Append(out, "<image id=\"Image%d\" name=\"Image%d\"><init_from>%s</init_from></image>\n", m, m,
             PictureName(m / spec.texturedEvery).c_str());
  out += "</library_images>\n<library_effects>\n";
  for (int m = 0; m < materials; ++m) {
    // The periods 10, 7 and 3 share no factor, so the colour triple first repeats after 210
    // materials; the default 200 all differ.
    const float r = float(m % 10) / 10, g = float(m % 7) / 7, b = float(m % 3) / 3;
    Append(out, "<effect id=\"Effect%d\"><profile_COMMON>", m);
    // A texture is reached in steps: the diffuse entry names the sampler, the sampler its surface,
    // and the surface the image.
    if (textured(m))
      Append(out,
             "<newparam sid=\"Surface%d\"><surface type=\"2D\"><init_from>Image%d</init_from></surface></newparam>"
             "<newparam sid=\"Sampler%d\"><sampler2D><source>Surface%d</source><wrap_s>WRAP</wrap_s>"
             "<wrap_t>MIRROR</wrap_t><minfilter>LINEAR_MIPMAP_LINEAR</minfilter><magfilter>LINEAR</magfilter>"
             "</sampler2D></newparam>",
             m, m, m, m);
    out += "<technique sid=\"common\"><phong><emission><color>0 0 0 1</color></emission>";
    Append(out, "<ambient><color>%g %g %g 1</color></ambient>", r / 4, g / 4, b / 4);
    if (textured(m))
      Append(out, "<diffuse><texture texture=\"Sampler%d\" texcoord=\"UVSET0\"/></diffuse>", m);
    else
      Append(out, "<diffuse><color>%g %g %g 1</color></diffuse>", r, g, b);
    out +=
        "<specular><color>0.5 0.5 0.5 1</color></specular><shininess><float>20</float></shininess>"
        "</phong></technique></profile_COMMON></effect>\n";
  }
  out += "</library_effects>\n<library_materials>\n";
  for (int m = 0; m < materials; ++m)
    Append(out, "<material id=\"Material%d\" name=\"Material%d\"><instance_effect url=\"#Effect%d\"/></material>\n", m,
           m, m);
  out += "</library_materials>\n<library_geometries>\n";

  // Each patch: a size x size grid of quads facing up, one <triangles>
  // element per row of quads.
  const int side = spec.size + 1;
  for (int p = 0; p < spec.patches; ++p) {
    const std::string id = "Patch" + std::to_string(p);
    std::vector<float> positions, uvs;
    for (int z = 0; z < side; ++z)
      for (int x = 0; x < side; ++x) {
        // Grid points are 0.25 apart, so a patch of size 4 is one unit wide, the same as the step
        // between nodes in the scene.
        positions.insert(positions.end(), {float(x) * 0.25f, 0, float(z) * 0.25f});
        uvs.insert(uvs.end(), {float(x) / float(spec.size), float(z) / float(spec.size)});
      }
    Append(out, "<geometry id=\"%s\" name=\"%s\"><mesh>\n", id.c_str(), id.c_str());
    AppendSource(out, id + "-positions", positions, {"X", "Y", "Z"});
    // The patch is flat, so a single normal serves every corner, which is why the middle index of
    // each triple is 0.
    AppendSource(out, id + "-normals", {0, 1, 0}, {"X", "Y", "Z"});
    AppendSource(out, id + "-uvs", uvs, {"S", "T"});
    AppendVertices(out, id);
    // Row r uses grid lines r and r + 1, so rows must not exceed size; a smaller value leaves the
    // remaining quads out.
    for (int row = 0; row < spec.rows; ++row) {
      // The Row symbols are the same in every patch; the instance in the scene decides which
      // material each one stands for.
      Append(out, "<triangles material=\"Row%d\" count=\"%d\">", row, 2 * spec.size);
      AppendInputs(out, id);
      out += "<p>";
      for (int x = 0; x < spec.size; ++x) {
        auto corner = [&](int cx, int cz) {
          // Positions and uvs were filled in the same order, z outside and x inside, so one index
          // serves both. With side 5, corner(1, 2) is 11.
          const int at = cz * side + cx;
          Append(out, "%d 0 %d ", at, at);
        };
        // Both triangles run counter-clockwise seen from above, which agrees with the upward
        // normal.
        corner(x, row), corner(x, row + 1), corner(x + 1, row);
        corner(x + 1, row), corner(x, row + 1), corner(x + 1, row + 1);
      }
      out += "</p></triangles>\n";
    }
    out += "</mesh></geometry>\n";
  }
  out += "</library_geometries>\n<library_visual_scenes><visual_scene id=\"Scene\">\n";
  for (int p = 0; p < spec.patches; ++p) {
    Append(out,
           "<node id=\"Node%d\" name=\"Node%d\"><translate>%d 0 0</translate><instance_geometry url=\"#Patch%d\">"
           "<bind_material><technique_common>",
           p, p, p, p);
    // Gives each row of each patch its own material: patch 3, row 2 takes Material14 when there
    // are 4 rows. The last index is MaterialCount - 1, so every material is bound once.
    for (int row = 0; row < spec.rows; ++row)
      Append(out, "<instance_material symbol=\"Row%d\" target=\"#Material%d\"/>", row, p * spec.rows + row);
    out += "</technique_common></bind_material></instance_geometry></node>\n";
  }
  out +=
      "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
  return out;
}

}  // namespace colladagen
