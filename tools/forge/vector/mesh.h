// mesh.h -- object modelling for the vector scenes: polygon meshes in object units, their key
// vertices and painter's order lists, and the chunked object file they become.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/forge/forge.h"

namespace forge::vector {

struct V3 {
  double x, y, z;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(V3 a, V3 b);
V3 cross(V3 a, V3 b);
V3 normalize(V3 a);

// Shading of a face: the lighting level (0 unlit, 1..3 lit) and flat or smooth.
struct Shade {
  int base;   // base colour
  int level;  // 0..3
  bool smooth;
  bool two_sided;
};

struct Face {
  std::vector<int> index;
  Shade shade;
  V3 normal;        // outward unit normal
  int parent = -1;  // a decal on this face: drawn right after it
};

// Space is x right, y down (heights are negative y), z away: the camera's own axes.
struct Mesh {
  std::string name;
  std::vector<V3> vertex;
  std::vector<V3> vertex_normal;  // per vertex; used where a smooth face touches it
  std::vector<bool> has_normal;
  std::vector<Face> face;
};

int add_vertex(Mesh& m, V3 p);
// Adds a face over the indices; its normal points away from inside (a point behind it).
int add_face(Mesh& m, std::vector<int> index, Shade shade, V3 inside);
// A face with an explicit outward normal.
int add_face_n(Mesh& m, std::vector<int> index, Shade shade, V3 normal);
// A decal quad lying on face parent, lifted off it by lift units towards its normal.
int add_decal(Mesh& m, int parent, V3 a, V3 b, V3 c, V3 d, Shade shade, double lift);

// Axis-aligned box from (x0, y0, z0) to (x1, y1, z1), five or six faces (bottom optional).
void add_box(Mesh& m, V3 lo, V3 hi, Shade shade, bool bottom);

// The object file: VERS, NAME, VERT (mesh vertices then the nine key vertices), NORM, POLY,
// ORD0 and eight ORDE lists, END. Fills in vertex normals of smooth faces that lack one.
Bytes object_file(Mesh m);

}  // namespace forge::vector
