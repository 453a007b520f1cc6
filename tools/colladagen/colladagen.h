#pragma once
// Generated Collada 1.4 documents for the importer's benchmark and device
// tests, written at build time by the colladagen program (main.cpp):
//   tube       one geometry: a tube of quads with positions, normals and
//              texture coordinates in separate index streams (VERTEX, NORMAL,
//              TEXCOORD at offsets 0, 1, 2), positions and normals shared
//              by the rings, so that welding has work to do
//   materials  many materials, each with its own <phong> effect (every few
//              textured through a surface and sampler2D <newparam> and an
//              <image>), over small geometries of one <triangles> element a
//              material, placed by a visual scene
//   character  a rigged, animated figure: one skinned mesh over a joint tree
//              (hips, a spine ending in the head, two arms from the
//              shoulder, two legs), every vertex with several influences,
//              and one whole-matrix channel ("<joint id>/transform") per
//              joint; a visual scene instances the controller with its
//              <skeleton> and binds a phong material
// Every document has a <scene>, so other importers read it whole too.
#include <array>
#include <string>
#include <vector>

namespace colladagen {

using Vec3 = std::array<float, 3>;

struct TubeSpec {
  int around = 250;  // quads round each band
  int rings = 201;
};
std::string TubeDocument(const TubeSpec& spec);

struct MaterialSpec {
  int patches = 50;       // geometries, each a grid of quads facing up
  int rows = 4;           // <triangles> elements (and materials) a patch
  int size = 4;           // quads a side of a patch
  int texturedEvery = 4;  // every n-th material is textured
};
int MaterialCount(const MaterialSpec& spec);
int PictureCount(const MaterialSpec& spec);
// The file the document's n-th <image> names ("picture<n>.png").
std::string PictureName(int picture);
std::string MaterialDocument(const MaterialSpec& spec);

struct CharacterSpec {
  int vertices = 8000;  // about: whole rings of 16 a limb
  int joints = 40;      // at least 6: the hips and one a limb
  int minInfluences = 4;
  int maxInfluences = 6;  // vertex i has minInfluences + i % (max - min + 1), as the joints allow
  int keys = 60;          // on every joint, spread evenly from 0 to seconds
  float seconds = 2.0f;   // one full swing; the last key equals the first
};

// The figure stands on y = 0, about 2 units high, facing +z; its arms reach
// out along +x (right) and -x (left). Over the animation the arms rise
// (each up to 110 degrees, half of it at the shoulder, the rest curled along
// the arm) and fall, the legs step out and the spine sways, all about z: the
// swing goes as sin(2 pi i / (keys - 1)) for key i, highest a quarter in.
enum Limb { kSpine, kRightArm, kLeftArm, kRightLeg, kLeftLeg, kLimbCount };

struct Joint {
  std::string id;  // also its sid and name
  int parent = -1;
  Vec3 offset{};  // bind translation from the parent (the bind has no rotation)
};

// The joints in the order their nodes nest (parents first, depth first).
std::vector<Joint> CharacterJoints(const CharacterSpec& spec);
// The model-space point of a limb's axis at s (0 where it starts, 1 at its
// tip), carried by the joint whose stretch holds s, at key `key`.
Vec3 LimbPoint(const CharacterSpec& spec, Limb limb, float s, int key);
std::string CharacterDocument(const CharacterSpec& spec);

}  // namespace colladagen
