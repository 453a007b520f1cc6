// The rigged, animated figure: five limbs, each a tube of rings round its
// axis whose radius swells and closes at both ends, skinned to the limb's
// chain of joints (and the joint it hangs from) with weights falling off
// along the axis.
#include <algorithm>
#include <cmath>

#include "colladagen.h"
#include "docwriter.h"

namespace colladagen {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kAround = 16;  // vertices a ring

// The spine's joint that the arms hang from lies this far up the spine.
constexpr float kShoulderAt = 0.55f;

struct LimbShape {
  const char* name;  // joint ids are the name and a number from 1
  Vec3 direction;
  float length;
  float reach;  // how far the limb's first joint sits from its parent, along x
  float swing;  // the largest turn about z of the whole limb, in radians
};

// In the order of Limb.
const LimbShape kShapes[kLimbCount] = {
    {"Spine", {0, 1, 0}, 1.0f, 0.0f, 0.25f},    {"ArmR", {1, 0, 0}, 0.75f, 0.1f, 1.92f},
    {"ArmL", {-1, 0, 0}, 0.75f, -0.1f, -1.92f}, {"LegR", {0, -1, 0}, 1.0f, 0.1f, 0.35f},
    {"LegL", {0, -1, 0}, 1.0f, -0.1f, -0.35f},
};

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 operator*(const Vec3& a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 Normalized(const Vec3& a) {
  const float length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return length > 0 ? a * (1 / length) : a;
}

// A turn about z, then a translation: enough for every pose of the rig.
struct Pose {
  float angle = 0;
  Vec3 at{};
  Vec3 Apply(const Vec3& p) const {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * p[0] - s * p[1] + at[0], s * p[0] + c * p[1] + at[1], p[2] + at[2]};
  }
  Pose Then(const Pose& local) const { return {angle + local.angle, Apply(local.at)}; }
};

struct RigJoint {
  Joint joint;
  Vec3 bindAt{};    // model space
  float swing = 0;  // the joint's own largest turn
};

struct Rig {
  std::vector<RigJoint> joints;
  int first[kLimbCount] = {};   // the limb's first joint
  int count[kLimbCount] = {};   // and how many it has
  int parent[kLimbCount] = {};  // the joint the limb hangs from
  Vec3 start[kLimbCount] = {};  // where the limb's axis starts
};

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

Rig MakeRig(const CharacterSpec& spec) {
  Rig rig;
  const int rest = std::max(spec.joints, 1 + kLimbCount) - 1;
  // The joints left over go to the arms first, then the legs, then the spine.
  const Limb extraOrder[kLimbCount] = {kRightArm, kLeftArm, kRightLeg, kLeftLeg, kSpine};
  for (int n = 0; n < kLimbCount; ++n) rig.count[extraOrder[n]] = rest / kLimbCount + (n < rest % kLimbCount);

  auto add = [&](const std::string& id, int parent, const Vec3& offset, float swing) {
    RigJoint made;
    made.joint = Joint{id, parent, offset};
    made.bindAt = parent < 0 ? offset : rig.joints[size_t(parent)].bindAt + offset;
    made.swing = swing;
    rig.joints.push_back(made);
    return int(rig.joints.size()) - 1;
  };
  auto addLimb = [&](Limb limb, int parent) {
    const LimbShape& shape = kShapes[limb];
    const int n = rig.count[limb];
    rig.parent[limb] = parent;
    rig.start[limb] = rig.joints[size_t(parent)].bindAt + Vec3{shape.reach, 0, 0};
    const float step = shape.length / float(n);
    for (int k = 0; k < n; ++k) {
      // Arms turn half their swing at the shoulder and curl the rest along
      // their joints; legs turn at the hip only; the spine bends evenly.
      float swing = shape.swing / float(n);
      if (limb == kRightArm || limb == kLeftArm)
        swing = n == 1 ? shape.swing : shape.swing * (k == 0 ? 0.5f : 0.5f / float(n - 1));
      if (limb == kRightLeg || limb == kLeftLeg) swing = k == 0 ? shape.swing : 0;
      const Vec3 offset = k == 0 ? Vec3{shape.reach, 0, 0} : shape.direction * step;
      const int made =
          add(shape.name + std::to_string(k + 1), k == 0 ? parent : int(rig.joints.size()) - 1, offset, swing);
      if (k == 0) rig.first[limb] = made;
    }
  };

  const int hips = add("Hips", -1, {0, 1, 0}, 0);
  // Depth first: the spine's chain, then the arms from the shoulder, then
  // the legs from the hips.
  addLimb(kSpine, hips);
  const int shoulder =
      rig.first[kSpine] + Clamp(int(std::lround(kShoulderAt * float(rig.count[kSpine]))), 0, rig.count[kSpine] - 1);
  addLimb(kRightArm, shoulder);
  addLimb(kLeftArm, shoulder);
  addLimb(kRightLeg, hips);
  addLimb(kLeftLeg, hips);
  return rig;
}

// The swing's phase at a key: 0 at the first and the last key.
float Wave(const CharacterSpec& spec, int key) {
  return spec.keys > 1 ? std::sin(2 * kPi * float(key) / float(spec.keys - 1)) : 0.0f;
}

Pose LocalPose(const Rig& rig, const CharacterSpec& spec, int joint, int key) {
  const RigJoint& j = rig.joints[size_t(joint)];
  return Pose{j.swing * Wave(spec, key), j.joint.offset};
}

Pose ModelPose(const Rig& rig, const CharacterSpec& spec, int joint, int key) {
  const int parent = rig.joints[size_t(joint)].joint.parent;
  const Pose local = LocalPose(rig, spec, joint, key);
  return parent < 0 ? local : ModelPose(rig, spec, parent, key).Then(local);
}

// The radius of a limb's tube at s: closed at both ends; the spine's tube
// is the torso, a neck and the head.
float Radius(Limb limb, float s) {
  auto swell = [](float x) { return x <= 0 || x >= 1 ? 0.0f : std::pow(std::sin(kPi * x), 0.45f); };
  switch (limb) {
    case kSpine: {
      const float torso = 0.17f * swell(s / 0.7f);
      const float neck = s > 0.55f && s < 0.8f ? 0.055f : 0.0f;
      const float h = (s - 0.87f) / 0.13f;
      const float head = std::abs(h) < 1 ? 0.125f * std::sqrt(1 - h * h) : 0.0f;
      return std::max({torso, neck, head});
    }
    case kRightArm:
    case kLeftArm: return 0.065f * swell(s);
    default: return 0.085f * swell(s);
  }
}

// The joint whose stretch of the limb holds s, counted in the limb.
int Carrier(const Rig& rig, Limb limb, float s) {
  return Clamp(int(std::floor(s * float(rig.count[limb]))), 0, rig.count[limb] - 1);
}

void AppendMatrix(std::string& out, const Pose& pose) {
  const float c = std::cos(pose.angle), s = std::sin(pose.angle);
  Append(out, "%g %g 0 %g %g %g 0 %g 0 0 1 %g 0 0 0 1", double(c), double(-s), double(pose.at[0]), double(s), double(c),
         double(pose.at[1]), double(pose.at[2]));
}

struct Mesh {
  std::vector<float> positions, normals, uvs;
  std::vector<int> corners;     // position, normal, uv index of each corner
  std::vector<int> counts;      // influences of each position
  std::vector<int> influences;  // joint, weight index of each influence
  std::vector<float> weights;
};

void AddLimb(const Rig& rig, const CharacterSpec& spec, Limb limb, int rings, Mesh& mesh) {
  const LimbShape& shape = kShapes[limb];
  const Vec3 along = shape.direction, v{0, 0, 1}, u = Cross(v, along);  // u x v = along
  const int n = rig.count[limb];
  const int firstPosition = int(mesh.positions.size() / 3), firstUv = int(mesh.uvs.size() / 2);
  const int spread = std::max(spec.maxInfluences - spec.minInfluences, 0) + 1;
  for (int ring = 0; ring < rings; ++ring) {
    const float s = float(ring) / float(rings - 1);
    const float r = Radius(limb, s), h = 1e-3f;
    const float slope = (Radius(limb, std::min(s + h, 1.0f)) - Radius(limb, std::max(s - h, 0.0f))) /
                        (std::min(s + h, 1.0f) - std::max(s - h, 0.0f)) / shape.length;
    const Vec3 centre = rig.start[limb] + along * (shape.length * s);

    // Influences: the limb's joints and the one it hangs from, by how near
    // the middle of each one's stretch the ring lies.
    struct Candidate {
      float weight;
      int joint;
    };
    std::vector<Candidate> candidates;
    const float at = s * float(n), sigma = 0.7f;
    auto weigh = [&](float middle) { return std::exp(-0.5f * (at - middle) * (at - middle) / (sigma * sigma)); };
    candidates.push_back({weigh(-0.5f), rig.parent[limb]});
    for (int k = 0; k < n; ++k) candidates.push_back({weigh(float(k) + 0.5f), rig.first[limb] + k});
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.weight > b.weight; });

    for (int a = 0; a < kAround; ++a) {
      const float angle = 2 * kPi * float(a) / kAround;
      const Vec3 radial = u * std::cos(angle) + v * std::sin(angle);
      const Vec3 p = centre + radial * r;
      mesh.positions.insert(mesh.positions.end(), p.begin(), p.end());
      const Vec3 normal = Normalized(radial - along * slope);
      mesh.normals.insert(mesh.normals.end(), normal.begin(), normal.end());

      const int position = int(mesh.positions.size() / 3) - 1;
      const int kept = std::min(spec.minInfluences + position % spread, int(candidates.size()));
      float sum = 0;
      for (int k = 0; k < kept; ++k) sum += candidates[size_t(k)].weight;
      mesh.counts.push_back(kept);
      for (int k = 0; k < kept; ++k) {
        mesh.influences.push_back(candidates[size_t(k)].joint);
        mesh.influences.push_back(int(mesh.weights.size()));
        mesh.weights.push_back(candidates[size_t(k)].weight / sum);
      }
    }
    // One more column of texture coordinates than positions: the seam.
    for (int a = 0; a <= kAround; ++a) mesh.uvs.insert(mesh.uvs.end(), {float(a) / kAround, s});
  }

  // Quads between rings, wound counter-clockwise seen from outside.
  for (int ring = 0; ring + 1 < rings; ++ring)
    for (int a = 0; a < kAround; ++a) {
      auto corner = [&](int around, int r) {
        const int position = firstPosition + r * kAround + around % kAround;
        mesh.corners.insert(mesh.corners.end(), {position, position, firstUv + r * (kAround + 1) + around});
      };
      corner(a, ring), corner(a + 1, ring), corner(a, ring + 1);
      corner(a + 1, ring), corner(a + 1, ring + 1), corner(a, ring + 1);
    }
}

void AppendJointNode(std::string& out, const Rig& rig, int joint, int depth) {
  const Joint& j = rig.joints[size_t(joint)].joint;
  out.append(size_t(depth) * 2, ' ');
  Append(out, "<node id=\"%s\" sid=\"%s\" name=\"%s\" type=\"JOINT\"><matrix sid=\"transform\">", j.id.c_str(),
         j.id.c_str(), j.id.c_str());
  AppendMatrix(out, Pose{0, j.offset});
  out += "</matrix>\n";
  for (size_t child = 0; child < rig.joints.size(); ++child)
    if (rig.joints[child].joint.parent == joint) AppendJointNode(out, rig, int(child), depth + 1);
  out.append(size_t(depth) * 2, ' ');
  out += "</node>\n";
}

void AppendInts(std::string& out, const std::vector<int>& values) {
  for (size_t i = 0; i < values.size(); ++i) Append(out, i ? " %d" : "%d", values[i]);
}

}  // namespace

std::vector<Joint> CharacterJoints(const CharacterSpec& spec) {
  std::vector<Joint> joints;
  for (const RigJoint& joint : MakeRig(spec).joints) joints.push_back(joint.joint);
  return joints;
}

Vec3 LimbPoint(const CharacterSpec& spec, Limb limb, float s, int key) {
  const Rig rig = MakeRig(spec);
  const int joint = rig.first[limb] + Carrier(rig, limb, s);
  const Vec3 bind = rig.start[limb] + kShapes[limb].direction * (kShapes[limb].length * s);
  return ModelPose(rig, spec, joint, key).Apply(bind - rig.joints[size_t(joint)].bindAt);
}

std::string CharacterDocument(const CharacterSpec& spec) {
  const Rig rig = MakeRig(spec);
  const int joints = int(rig.joints.size());
  const int rings = std::max(3, spec.vertices / (kLimbCount * kAround));
  Mesh mesh;
  for (int limb = 0; limb < kLimbCount; ++limb) AddLimb(rig, spec, Limb(limb), rings, mesh);

  std::string out = kHeader;
  out +=
      "<library_effects><effect id=\"SkinEffect\"><profile_COMMON><technique sid=\"common\"><phong>"
      "<emission><color>0 0 0 1</color></emission><ambient><color>0.2 0.12 0.08 1</color></ambient>"
      "<diffuse><color>0.85 0.55 0.3 1</color></diffuse><specular><color>0.3 0.3 0.3 1</color></specular>"
      "<shininess><float>12</float></shininess></phong></technique></profile_COMMON></effect></library_effects>\n"
      "<library_materials><material id=\"SkinMaterial\" name=\"SkinMaterial\">"
      "<instance_effect url=\"#SkinEffect\"/></material></library_materials>\n";

  out += "<library_geometries><geometry id=\"Body\" name=\"Body\"><mesh>\n";
  AppendSource(out, "Body-positions", mesh.positions, {"X", "Y", "Z"});
  AppendSource(out, "Body-normals", mesh.normals, {"X", "Y", "Z"});
  AppendSource(out, "Body-uvs", mesh.uvs, {"S", "T"});
  AppendVertices(out, "Body");
  Append(out, "<triangles material=\"body\" count=\"%zu\">", mesh.corners.size() / 9);
  AppendInputs(out, "Body");
  out += "<p>";
  AppendInts(out, mesh.corners);
  out += "</p></triangles></mesh></geometry></library_geometries>\n";

  out += "<library_controllers><controller id=\"BodySkin\" name=\"BodySkin\"><skin source=\"#Body\">";
  out += "<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>\n";
  Append(out, "<source id=\"BodySkin-joints\"><Name_array id=\"BodySkin-joints-array\" count=\"%d\">", joints);
  for (int j = 0; j < joints; ++j) Append(out, j ? " %s" : "%s", rig.joints[size_t(j)].joint.id.c_str());
  Append(out,
         "</Name_array><technique_common><accessor source=\"#BodySkin-joints-array\" count=\"%d\" stride=\"1\">"
         "<param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>\n",
         joints);
  // The inverse of each joint's bind pose, which is a plain translation.
  Append(out, "<source id=\"BodySkin-binds\"><float_array id=\"BodySkin-binds-array\" count=\"%d\">", 16 * joints);
  for (int j = 0; j < joints; ++j) {
    if (j) out += ' ';
    AppendMatrix(out, Pose{0, rig.joints[size_t(j)].bindAt * -1.0f});
  }
  Append(out,
         "</float_array><technique_common><accessor source=\"#BodySkin-binds-array\" count=\"%d\" stride=\"16\">"
         "<param name=\"TRANSFORM\" type=\"float4x4\"/></accessor></technique_common></source>\n",
         joints);
  AppendSource(out, "BodySkin-weights", mesh.weights, {"WEIGHT"});
  out +=
      "<joints><input semantic=\"JOINT\" source=\"#BodySkin-joints\"/>"
      "<input semantic=\"INV_BIND_MATRIX\" source=\"#BodySkin-binds\"/></joints>\n";
  Append(out,
         "<vertex_weights count=\"%zu\"><input semantic=\"JOINT\" source=\"#BodySkin-joints\" offset=\"0\"/>"
         "<input semantic=\"WEIGHT\" source=\"#BodySkin-weights\" offset=\"1\"/>\n<vcount>",
         mesh.counts.size());
  AppendInts(out, mesh.counts);
  out += "</vcount>\n<v>";
  AppendInts(out, mesh.influences);
  out += "</v></vertex_weights></skin></controller></library_controllers>\n";

  out += "<library_animations>\n";
  const int keys = std::max(spec.keys, 1);
  std::vector<float> times;
  for (int i = 0; i < keys; ++i) times.push_back(keys > 1 ? spec.seconds * float(i) / float(keys - 1) : 0.0f);
  for (int j = 0; j < joints; ++j) {
    const char* id = rig.joints[size_t(j)].joint.id.c_str();
    Append(out, "<animation id=\"%s-anim\">", id);
    Append(out, "<source id=\"%s-anim-input\"><float_array id=\"%s-anim-input-array\" count=\"%d\">", id, id, keys);
    AppendFloats(out, times);
    Append(out,
           "</float_array><technique_common><accessor source=\"#%s-anim-input-array\" count=\"%d\" stride=\"1\">"
           "<param name=\"TIME\" type=\"float\"/></accessor></technique_common></source>\n",
           id, keys);
    Append(out, "<source id=\"%s-anim-output\"><float_array id=\"%s-anim-output-array\" count=\"%d\">", id, id,
           16 * keys);
    for (int i = 0; i < keys; ++i) {
      if (i) out += ' ';
      AppendMatrix(out, LocalPose(rig, spec, j, i));
    }
    Append(out,
           "</float_array><technique_common><accessor source=\"#%s-anim-output-array\" count=\"%d\" stride=\"16\">"
           "<param name=\"TRANSFORM\" type=\"float4x4\"/></accessor></technique_common></source>\n",
           id, keys);
    Append(out, "<source id=\"%s-anim-interpolation\"><Name_array id=\"%s-anim-interpolation-array\" count=\"%d\">", id,
           id, keys);
    for (int i = 0; i < keys; ++i) out += i ? " LINEAR" : "LINEAR";
    Append(out,
           "</Name_array><technique_common><accessor source=\"#%s-anim-interpolation-array\" count=\"%d\" "
           "stride=\"1\"><param name=\"INTERPOLATION\" type=\"name\"/></accessor></technique_common></source>\n",
           id, keys);
    Append(out,
           "<sampler id=\"%s-anim-sampler\"><input semantic=\"INPUT\" source=\"#%s-anim-input\"/>"
           "<input semantic=\"OUTPUT\" source=\"#%s-anim-output\"/>"
           "<input semantic=\"INTERPOLATION\" source=\"#%s-anim-interpolation\"/></sampler>"
           "<channel source=\"#%s-anim-sampler\" target=\"%s/transform\"/></animation>\n",
           id, id, id, id, id, id);
  }
  out += "</library_animations>\n";

  out += "<library_visual_scenes><visual_scene id=\"Scene\" name=\"Scene\">\n";
  AppendJointNode(out, rig, 0, 1);
  out +=
      "  <node id=\"Figure\" name=\"Figure\"><instance_controller url=\"#BodySkin\"><skeleton>#Hips</skeleton>"
      "<bind_material><technique_common><instance_material symbol=\"body\" target=\"#SkinMaterial\"/>"
      "</technique_common></bind_material></instance_controller></node>\n"
      "</visual_scene></library_visual_scenes>\n"
      "<scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
  return out;
}

}  // namespace colladagen
