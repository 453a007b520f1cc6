#pragma once
// Small value types for geometry and colour. Matrices use the row-vector
// convention: a point is multiplied on the left, translation is the last row.
#include <cstdint>

struct TVec3;
struct TVec4;

struct TVec2 {
  float x = 0, y = 0;
  TVec2() = default;
  TVec2(float x_, float y_) : x(x_), y(y_) {}
  explicit TVec2(const TVec3& v);
  TVec2& operator+=(const TVec2& o) { x += o.x; y += o.y; return *this; }
  TVec2& operator-=(const TVec2& o) { x -= o.x; y -= o.y; return *this; }
  TVec2& operator*=(float s) { x *= s; y *= s; return *this; }
  TVec2 operator-() const { return {-x, -y}; }
  friend TVec2 operator+(TVec2 a, const TVec2& b) { return a += b; }
  friend TVec2 operator-(TVec2 a, const TVec2& b) { return a -= b; }
  friend TVec2 operator*(TVec2 a, float s) { return a *= s; }
  bool operator==(const TVec2& o) const { return x == o.x && y == o.y; }
};

struct TVec3 {
  float x = 0, y = 0, z = 0;
  TVec3() = default;
  TVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  TVec3(const TVec2& v, float z_) : x(v.x), y(v.y), z(z_) {}
  explicit TVec3(const TVec4& v);
  TVec3& operator+=(const TVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  TVec3& operator-=(const TVec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  TVec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  TVec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  TVec3 operator-() const { return {-x, -y, -z}; }
  friend TVec3 operator+(TVec3 a, const TVec3& b) { return a += b; }
  friend TVec3 operator-(TVec3 a, const TVec3& b) { return a -= b; }
  friend TVec3 operator*(TVec3 a, float s) { return a *= s; }
  friend TVec3 operator*(float s, TVec3 a) { return a *= s; }
  bool operator==(const TVec3& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const TVec3& o) const { return !(*this == o); }
  float Length() const;
  float LengthSquared() const { return x * x + y * y + z * z; }
  void Normalize();
};

struct TVec4 {
  float x = 0, y = 0, z = 0, w = 0;
  TVec4() = default;
  TVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  TVec4(const TVec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  TVec4& operator+=(const TVec4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
  TVec4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
  TVec4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
  TVec4 operator-() const { return {-x, -y, -z, -w}; }
  friend TVec4 operator+(TVec4 a, const TVec4& b) { return a += b; }
  friend TVec4 operator*(TVec4 a, float s) { return a *= s; }
  friend TVec4 operator*(float s, TVec4 a) { return a *= s; }
  friend TVec4 operator/(TVec4 a, float s) { return a /= s; }
  bool operator==(const TVec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }
  float Length() const;
  float LengthSquared() const { return x * x + y * y + z * z + w * w; }
  void Normalize();
};

// A rotation quaternion: vector part x, y, z, scalar part w.
struct TQuat {
  float x = 0, y = 0, z = 0, w = 0;
  TQuat() = default;
  TQuat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  bool operator==(const TQuat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

inline TVec2::TVec2(const TVec3& v) : x(v.x), y(v.y) {}
inline TVec3::TVec3(const TVec4& v) : x(v.x), y(v.y), z(v.z) {}

float Dot(const TVec3& a, const TVec3& b);
TVec3 Cross(const TVec3& a, const TVec3& b);
float Dot(const TVec4& a, const TVec4& b);
// The vector orthogonal to all three: its components are the signed 3x3 minors.
TVec4 Cross(const TVec4& a, const TVec4& b, const TVec4& c);

struct TMat4 {
  TVec4 r[4];
  TMat4();
  TMat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20, float m21,
        float m22, float m23, float m30, float m31, float m32, float m33);
  TMat4(const TVec4& r0, const TVec4& r1, const TVec4& r2, const TVec4& r3) : r{r0, r1, r2, r3} {}
  float& operator()(int row, int col) { return r[row][col]; }
  float operator()(int row, int col) const { return r[row][col]; }
  TMat4 Transpose() const;
  TMat4 CofactorMatrix() const;
  float Determinant() const;
  // The identity when the matrix is singular.
  TMat4 Inverse() const;
  TMat4& operator/=(float s);
  bool operator==(const TMat4& o) const;
  // Left-handed off-centre orthographic projection, depth mapped to 0..1.
  static TMat4 OrthoOffCenter(float left, float right, float bottom, float top, float nearZ, float farZ);
};

TMat4 operator*(const TMat4& a, const TMat4& b);
TVec4 operator*(const TVec4& v, const TMat4& m);
// The point (x, y, z, 1) times the matrix, w dropped.
TVec3 operator*(const TVec3& v, const TMat4& m);
// The matrix times the column (x, y, z, 1): rows 0-2 dotted with it.
TVec3 operator*(const TMat4& m, const TVec3& v);
TMat4 operator/(TMat4 m, float s);

// 2D affine transform: rows 0 and 1 are the linear part, row 2 the translation.
struct TMat3 {
  TVec3 r[3];
  TMat3();
  TMat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);
  float& operator()(int row, int col) { return (&r[row].x)[col]; }
  float operator()(int row, int col) const { return (&r[row].x)[col]; }
  static TMat3 Rotation(float radians);
  // The rotation applies after the existing linear part; translation unchanged.
  void Rotate(float radians);
  void Scale(float s);
  bool operator==(const TMat3& o) const;
};

TMat3 operator*(const TMat3& a, const TMat3& b);
// The point (x, y, 1) times the matrix.
TVec2 operator*(const TVec2& v, const TMat3& m);
// The product of the 2x2 linear parts, with a's translation row kept.
TMat3 MultiplyLinear(const TMat3& a, const TMat3& b);

struct TPoint {
  int32_t x = 0, y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
  bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
};

// Right and bottom are exclusive.
struct TRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
  TRect(const TPoint& topLeft, const TPoint& bottomRight)
      : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}
  int32_t GetWidth() const { return right - left; }
  int32_t GetHeight() const { return bottom - top; }
  bool Contains(const TPoint& p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
  void SetUnion(const TRect& a, const TRect& b);
  // The overlap; may be empty or inverted, and is not normalised.
  void SetIntersection(const TRect& a, const TRect& b);
  bool operator==(const TRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

struct TColor32;

struct TColor {
  float red = 0, green = 0, blue = 0, alpha = 0;
  TColor() = default;
  TColor(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}
  explicit TColor(const TColor32& c);
  void SetBytes(int r, int g, int b, int a);
  bool operator==(const TColor& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
};

// Packed A8R8G8B8: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
struct TColor32 {
  uint32_t argb = 0;
  TColor32() = default;
  explicit TColor32(uint32_t packed) : argb(packed) {}
  TColor32(int r, int g, int b, int a)
      : argb((static_cast<uint32_t>(a & 0xFF) << 24) | (static_cast<uint32_t>(r & 0xFF) << 16) |
             (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF)) {}
  // Each channel times 255, truncated; no clamping, so an out-of-range channel
  // spills into its neighbours.
  explicit TColor32(const TColor& c);
  int GetAlpha() const { return static_cast<int>(argb >> 24); }
  int GetRed() const { return static_cast<int>((argb >> 16) & 0xFF); }
  int GetGreen() const { return static_cast<int>((argb >> 8) & 0xFF); }
  int GetBlue() const { return static_cast<int>(argb & 0xFF); }
  void SetAlpha(int a) { argb = (argb & 0x00FFFFFF) | (static_cast<uint32_t>(a & 0xFF) << 24); }
  bool operator==(const TColor32& o) const { return argb == o.argb; }
};
