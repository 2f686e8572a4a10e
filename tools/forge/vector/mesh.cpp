// mesh.cpp -- mesh building helpers and the object file writer with its order lists.
#include "tools/forge/vector/mesh.h"

#include <algorithm>
#include <cmath>

namespace forge::vector {

// ---------------------------------------------------------------------------------------------
// Vectors
// ---------------------------------------------------------------------------------------------

double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unit vector along a (straight up for a zero vector).
V3 normalize(V3 a) {
  double l = std::sqrt(dot(a, a));
  return l > 0 ? a * (1.0 / l) : V3{0, -1, 0};
}

// ---------------------------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------------------------

// Appends a vertex without a normal of its own; returns its index.
int add_vertex(Mesh& m, V3 p) {
  m.vertex.push_back(p);
  m.vertex_normal.push_back({0, 0, 0});
  m.has_normal.push_back(false);
  return static_cast<int>(m.vertex.size()) - 1;
}

// Appends a face with the given outward normal; returns its index.
int add_face_n(Mesh& m, std::vector<int> index, Shade shade, V3 normal) {
  Face f;
  f.index = std::move(index);
  f.shade = shade;
  f.normal = normalize(normal);
  m.face.push_back(f);
  return static_cast<int>(m.face.size()) - 1;
}

// Appends a face whose normal points away from inside.
int add_face(Mesh& m, std::vector<int> index, Shade shade, V3 inside) {
  V3 a = m.vertex[index[0]], b = m.vertex[index[1]], c = m.vertex[index[2]];
  V3 n = normalize(cross(b - a, c - a));
  if (dot(n, a - inside) < 0) n = n * -1.0;
  return add_face_n(m, std::move(index), shade, n);
}

// A quad just in front of its parent face, drawn right after it.
int add_decal(Mesh& m, int parent, V3 a, V3 b, V3 c, V3 d, Shade shade, double lift) {
  V3 n = m.face[parent].normal, off = n * lift;
  int f = add_face_n(m,
                     {add_vertex(m, a + off), add_vertex(m, b + off), add_vertex(m, c + off),
                      add_vertex(m, d + off)},
                     shade, n);
  m.face[f].parent = parent;
  return f;
}

// Eight corners and the box's walls (0..3: z lo, z hi, x lo, x hi), top, bottom if asked.
void add_box(Mesh& m, V3 lo, V3 hi, Shade shade, bool bottom) {
  int v[8];
  for (int i = 0; i < 8; i++)
    v[i] = add_vertex(m, {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
  V3 c = (lo + hi) * 0.5;
  add_face(m, {v[0], v[1], v[3], v[2]}, shade, c);  // z = lo (front)
  add_face(m, {v[4], v[5], v[7], v[6]}, shade, c);  // z = hi
  add_face(m, {v[0], v[2], v[6], v[4]}, shade, c);  // x = lo
  add_face(m, {v[1], v[3], v[7], v[5]}, shade, c);  // x = hi
  add_face(m, {v[0], v[1], v[5], v[4]}, shade, c);  // y = lo (top, heights are negative)
  if (bottom) add_face(m, {v[2], v[3], v[7], v[6]}, shade, c);
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

namespace {

// Little-endian 16 bits.
void put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Little-endian 32 bits.
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
int32_t fix(double v) { return static_cast<int32_t>(std::lround(v)); }

// Tag, length and data padded to 4 bytes.
void chunk(Bytes& out, const char* tag, Bytes data) {
  while (data.size() % 4) data.push_back(0);
  out.insert(out.end(), tag, tag + 4);
  put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

// Mean of a face's vertices.
V3 centroid(const Mesh& m, const Face& f) {
  V3 c{0, 0, 0};
  for (int i : f.index) c = c + m.vertex[i];
  return c * (1.0 / f.index.size());
}

// Back-to-front order for a camera near key point k: farthest face centre first, each decal
// right after its face.
std::vector<int> order_for(const Mesh& m, V3 k) {
  std::vector<std::pair<double, int>> d;
  for (size_t i = 0; i < m.face.size(); i++) {
    const Face& f = m.face[i];
    const Face& owner = f.parent >= 0 ? m.face[f.parent] : f;
    V3 c = centroid(m, owner) - k;
    double dist = std::sqrt(dot(c, c)) - (f.parent >= 0 ? 1e-3 * (1 + i * 1e-6) : 0);
    d.push_back({-dist, static_cast<int>(i)});
  }
  std::stable_sort(d.begin(), d.end());
  std::vector<int> order;
  for (auto& e : d) order.push_back(e.second);
  return order;
}

}  // namespace

// All chunks of the object, key vertices and order lists included.
Bytes object_file(Mesh m) {
  // Smooth faces need a normal at each of their vertices: the mean of the faces around it.
  std::vector<V3> sum(m.vertex.size(), {0, 0, 0});
  for (const Face& f : m.face)
    if (f.shade.smooth)
      for (int i : f.index) sum[i] = sum[i] + f.normal;
  for (size_t i = 0; i < m.vertex.size(); i++)
    if (!m.has_normal[i] && dot(sum[i], sum[i]) > 0) {
      m.vertex_normal[i] = normalize(sum[i]);
      m.has_normal[i] = true;
    }

  // Key vertices: the centre for list 0, then the corners of the bounding box pushed out by
  // half its size, one per octant of view.
  V3 lo = m.vertex[0], hi = m.vertex[0];
  for (V3 p : m.vertex) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  V3 c = (lo + hi) * 0.5, h = (hi - lo) * 0.5;
  std::vector<V3> keys{c};
  for (int i = 0; i < 8; i++)
    keys.push_back(c + V3{(i & 1 ? 1 : -1) * h.x * 2 + (i & 1 ? 1 : -1),
                          (i & 2 ? 1 : -1) * h.y * 2 + (i & 2 ? 1 : -1),
                          (i & 4 ? 1 : -1) * h.z * 2 + (i & 4 ? 1 : -1)});
  int first_key = static_cast<int>(m.vertex.size());

  // Normals: the face normals, each distinct one once (a wall and its windows share one), then
  // the vertex normals.
  int faces = static_cast<int>(m.face.size());
  std::vector<int> own(m.vertex.size(), 0xFFFF), face_normal;
  std::vector<V3> normals;
  for (const Face& f : m.face) {
    size_t k = 0;
    while (k < normals.size() && (fix(normals[k].x * 16384) != fix(f.normal.x * 16384) ||
                                  fix(normals[k].y * 16384) != fix(f.normal.y * 16384) ||
                                  fix(normals[k].z * 16384) != fix(f.normal.z * 16384)))
      k++;
    if (k == normals.size()) normals.push_back(f.normal);
    face_normal.push_back(static_cast<int>(k));
  }
  int nf = static_cast<int>(normals.size());
  for (size_t i = 0; i < m.vertex.size(); i++)
    if (m.has_normal[i]) {
      own[i] = static_cast<int>(normals.size());
      normals.push_back(m.vertex_normal[i]);
    }

  Bytes out, d;
  put32(d, 256);
  chunk(out, "VERS", d);
  d.clear();
  std::string quoted = "\"" + m.name + "\"";
  d.insert(d.end(), quoted.begin(), quoted.end());
  d.push_back(0);
  chunk(out, "NAME", d);

  d.clear();
  int nv = first_key + 9;
  put16(d, static_cast<uint32_t>(nv));
  put16(d, 0);
  for (int i = 0; i < nv; i++) {
    V3 p = i < first_key ? m.vertex[i] : keys[i - first_key];
    put32(d, static_cast<uint32_t>(fix(p.x)));
    put32(d, static_cast<uint32_t>(fix(p.y)));
    put32(d, static_cast<uint32_t>(fix(p.z)));
    put16(d, i < first_key ? static_cast<uint32_t>(own[i]) : 0xFFFF);
    put16(d, 0);
  }
  chunk(out, "VERT", d);

  d.clear();
  put16(d, static_cast<uint32_t>(normals.size()));
  put16(d, static_cast<uint32_t>(nf));
  for (V3 n : normals) {
    put16(d, static_cast<uint32_t>(fix(n.x * 16384)) & 0xFFFF);
    put16(d, static_cast<uint32_t>(fix(n.y * 16384)) & 0xFFFF);
    put16(d, static_cast<uint32_t>(fix(n.z * 16384)) & 0xFFFF);
    put16(d, 0);
  }
  chunk(out, "NORM", d);

  d.clear();
  put16(d, 0);
  std::vector<int> offset;
  for (int i = 0; i < faces; i++) {
    const Face& f = m.face[i];
    if (f.index.size() > 12) fail("a polygon of more than 12 vertices");
    offset.push_back(static_cast<int>(d.size()));
    uint32_t flags = static_cast<uint32_t>(f.index.size()) | (f.shade.two_sided ? 0x0200 : 0) |
                     static_cast<uint32_t>(f.shade.level) << 10 | (f.shade.smooth ? 0x1000 : 0);
    put16(d, flags);
    put16(d, static_cast<uint32_t>(f.shade.base));
    put16(d, static_cast<uint32_t>(face_normal[i]));
    for (int v : f.index) put16(d, static_cast<uint32_t>(v));
  }
  if (d.size() > 65535) fail("polygon data beyond 16-bit offsets");
  chunk(out, "POLY", d);

  for (int l = 0; l < 9; l++) {
    // List 0 (the centre key) is ordered for a view from above and in front.
    V3 k = l == 0 ? c + V3{0, -h.y * 4 - 1, -h.z * 4 - 1} : keys[l];
    std::vector<int> order = order_for(m, k);
    d.clear();
    put16(d, static_cast<uint32_t>(order.size() + 3));
    put16(d, static_cast<uint32_t>(first_key + l));
    for (int f : order) put16(d, static_cast<uint32_t>(offset[f]));
    put16(d, 0);
    chunk(out, l == 0 ? "ORD0" : "ORDE", d);
  }
  chunk(out, "END ", {});
  return out;
}

}  // namespace forge::vector
