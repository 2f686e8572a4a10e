// present_sdl2.cpp -- the picture in the window, by one of three paths.
// Under a software rasteriser (Mesa's llvmpipe, softpipe, swrast), where any GL pass costs
// most of a core at full-screen sizes, the picture is the software presenter's own: a present
// thread (zv-present) draws it straight into the window's shared-memory surface, only the
// output rows whose image rows changed, and the main thread shows those rows. Only the main
// thread talks to the display (a thread blocked in Xlib on a broken connection would never
// come back); it hands each frame over and sleeps until it is drawn.
// On a GPU: one pass of a small GLSL shader in an OpenGL context of our own, which takes for
// every window pixel the nearest and the bilinear sample of one texture and mixes them by the
// blend, and draws black outside the rectangle: one texture upload and every pixel written once.
// Where that context or shader cannot be had, SDL_Renderer: the 640x400 image in two streaming
// textures, one sampled bilinear and one nearest, the nearest one drawn over the other with
// alpha = blend, so the frame is (1 - blend) x bilinear + blend x nearest. Both textures clamp
// at their own border, the border of the whole 640x400 image. Any OpenGL or OpenGL ES renderer
// gives that picture (also Mesa's software rasteriser); SDL's own software renderer is the last
// resort: sharp pixels exact, its smooth scaling close but not the same (it samples inside the
// shown region only). ZV_PRESENTER=cpu|gl-shader|renderer picks a path where it can be had.
// A frame whose picture, region, blend and window are those of the last one presented is not
// drawn again: the window keeps showing it. Any window event (exposure, size, restore, the
// full-screen toggle) or a lost render target makes the next frame draw anew. A texture takes
// only the part of the image its sampling can reach, from the first row changed since its last
// upload on.
#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/sdl2/sdl2_internal.h"
#include "present/presenter.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

using present::kImageHeight;
using present::kImageWidth;
constexpr int kImagePitch = kImageWidth * 4;
// The rectangle is drawn this much up and to the left of its exact place (1/256 pixel, the
// rasteriser's sub-pixel step), so that ties fall the same way on every GPU: a pixel whose
// centre lies on the rectangle's left or top edge is inside, on its right or bottom edge
// outside, and a centre exactly on a texel boundary takes the nearest texel to its right or
// below. The bilinear picture moves by at most 1/256 pixel.
constexpr float kTieShift = 1.0f / 256;
// Bilinear sampling at the shown region's right and bottom edges reads one texel beyond it:
// the textures take the region and this many texels more (one spare), not the whole image.
constexpr int kSampleMargin = 2;

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

// The OpenGL functions the shader pass uses, looked up through SDL (nothing links libGL; the
// prototypes give only their types).
#define ZV_GL_FUNCTIONS(X)   \
  X(Viewport)                \
  X(ClearColor)              \
  X(Clear)                   \
  X(GetString)               \
  X(ActiveTexture)           \
  X(GenSamplers)             \
  X(DeleteSamplers)          \
  X(BindSampler)             \
  X(SamplerParameteri)       \
  X(GenTextures)             \
  X(DeleteTextures)          \
  X(BindTexture)             \
  X(TexParameteri)           \
  X(TexImage2D)              \
  X(TexSubImage2D)           \
  X(PixelStorei)             \
  X(DrawArrays)              \
  X(GetError)                \
  X(CreateShader)            \
  X(ShaderSource)            \
  X(CompileShader)           \
  X(GetShaderiv)             \
  X(DeleteShader)            \
  X(CreateProgram)           \
  X(AttachShader)            \
  X(BindAttribLocation)      \
  X(LinkProgram)             \
  X(GetProgramiv)            \
  X(DeleteProgram)           \
  X(UseProgram)              \
  X(GetUniformLocation)      \
  X(Uniform1i)               \
  X(Uniform1f)               \
  X(Uniform4f)               \
  X(EnableVertexAttribArray) \
  X(VertexAttribPointer)

struct GlFunctions {
#define ZV_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
  ZV_GL_FUNCTIONS(ZV_GL_MEMBER)
#undef ZV_GL_MEMBER
};

// The shader pass's objects: one 640x400 texture, read through a linear and a nearest sampler.
struct GlData {
  SDL_GLContext context = nullptr;
  GlFunctions f;
  GLuint program = 0, texture = 0;
  GLuint samplers[2] = {0, 0};  // linear on unit 0, nearest on unit 1
  GLint blend = -1;
  float corners[24];  // x, y (clip space), u, v for the two triangles' corners
};

// The software path: the present thread, the frame it is handed, and what it leaves to show.
constexpr int kMaxShownRuns = 32;  // more runs of changed rows are shown as one span
struct CpuData {
  bool on = false;
  SDL_Thread* thread = nullptr;
  SDL_sem* go = nullptr;    // main -> present thread: a frame to draw (or quit)
  SDL_sem* done = nullptr;  // present thread -> main: drawn
  bool quit = false;
  // The frame handed over: the image, its region and blend, the surface's pixels; whole: every
  // row is drawn (else only those whose image rows changed since the last frame drawn).
  const uint32_t* image = nullptr;
  int mode_width = 0, mode_height = 0;
  float blend = 0;
  uint32_t* pixels = nullptr;
  int pitch = 0, width = 0, height = 0;
  bool whole = false;
  // What the present thread drew: the rows to show.
  int runs = 0;
  SDL_Rect shown_runs[kMaxShownRuns];
  // The main thread's view of what the surface holds.
  SDL_Surface* surface = nullptr;
  int surface_width = 0, surface_height = 0;
  float drawn_blend = -1;
  int drawn_mode_width = 0, drawn_mode_height = 0;
  bool changed[kImageHeight];  // image rows that differ from the last frame drawn
};

struct PresentData {
  CpuData cpu;  // the software path, when on
  GlData gl;    // the shader pass, when its context exists
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* smooth = nullptr;  // bilinear sampling
  SDL_Texture* sharp = nullptr;   // nearest sampling
  float tie_shift = 0;            // kTieShift on the GPU; SDL's software renderer rounds instead
  bool rgba = false;  // textures in R, G, B, A byte order (the GPU's own), else B, G, R, A
  // What the textures and the window hold. The image's version counts its changes; a texture
  // is uploaded before it is drawn from its first row changed since its last upload on.
  uint64_t image_version = 0;
  int smooth_stale_from = 0, sharp_stale_from = 0;  // kImageHeight: the texture is up to date
  bool shown = false;                               // the window shows the frame described below
  bool repaint = true;  // a window event since: the next frame is drawn whatever it is
  uint64_t shown_version = 0;
  int shown_width = 0, shown_height = 0, shown_alpha = -1;
  int shown_mode_width = 0, shown_mode_height = 0;
  // The staged area: the top left staged_width x staged_height pixels of the image, opaque, in
  // the textures' byte order. Outside it the textures are never sampled.
  int staged_width = 0, staged_height = 0;
  uint32_t staging[kImageWidth * kImageHeight];
};
static PresentData present_data;

// ---------------------------------------------------------------------------------------------
// Internal
// ---------------------------------------------------------------------------------------------

// A 640x400 streaming texture in the image's byte layout with the given sampling; nullptr on
// failure.
static SDL_Texture* make_texture(SDL_Renderer* r, SDL_ScaleMode mode, bool rgba) {
  SDL_Texture* t = SDL_CreateTexture(r, rgba ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kImageWidth, kImageHeight);
  if (t && SDL_SetTextureScaleMode(t, mode) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  return t;
}

// SDL's event watch: a window event may have spoilt what the window shows, a reset render
// target what the textures hold.
static int on_event(void*, SDL_Event* e) {
  PresentData& p = present_data;
  if (e->type == SDL_WINDOWEVENT) p.repaint = true;
  if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET) {
    p.repaint = true;
    p.smooth_stale_from = p.sharp_stale_from = 0;
  }
  return 1;
}

// One pixel of the image as the textures take it: opaque, in their byte order.
static inline uint32_t texel(uint32_t c, bool rgba) {
  return rgba ? 0xff000000u | (c & 0x0000ff00u) | ((c >> 16) & 0xffu) | ((c & 0xffu) << 16)
              : c | 0xff000000u;
}

// Whether n pixels of the image are already in the staging buffer as they are.
static bool staged(const uint32_t* __restrict image, const uint32_t* __restrict staging, int n,
                   bool rgba) {
  uint32_t differ = 0;
  if (rgba) {
    for (int i = 0; i < n; i++) differ |= staging[i] ^ texel(image[i], true);
  } else {
    for (int i = 0; i < n; i++) differ |= staging[i] ^ texel(image[i], false);
  }
  return differ == 0;
}

// Brings the staging buffer's area of width x height pixels up to the image, from its first
// row that differs on (all of it when the area changed); the image's version moves on when
// anything changed, and both textures are stale from that row on.
static void take_image(const uint32_t* __restrict image, int width, int height) {
  PresentData& p = present_data;
  int row = 0;
  if (p.image_version != 0 && width == p.staged_width && height == p.staged_height) {
    while (row < height &&
           staged(image + row * kImageWidth, p.staging + row * kImageWidth, width, p.rgba))
      row++;
    if (row == height) return;
  }
  p.staged_width = width;
  p.staged_height = height;
  for (int y = row; y < height; y++) {
    const uint32_t* __restrict in = image + y * kImageWidth;
    uint32_t* __restrict out = p.staging + y * kImageWidth;
    if (p.rgba) {
      for (int x = 0; x < width; x++) out[x] = texel(in[x], true);
    } else {
      for (int x = 0; x < width; x++) out[x] = texel(in[x], false);
    }
  }
  p.image_version++;
  if (row < p.smooth_stale_from) p.smooth_stale_from = row;
  if (row < p.sharp_stale_from) p.sharp_stale_from = row;
}

// Uploads the staged area's rows from first on into the texture.
static void upload(SDL_Texture* t, int first) {
  PresentData& p = present_data;
  if (p.staged_width <= 0 || first >= p.staged_height) return;
  SDL_Rect rows{0, first, p.staged_width, p.staged_height - first};
  SDL_UpdateTexture(t, &rows, p.staging + first * kImageWidth, kImagePitch);
}

// The renderer for the window: the GPU's (hardware or the system's software rasteriser behind
// OpenGL), else SDL's own software renderer. Never waits for the vertical blank.
static SDL_Renderer* make_renderer(SDL_Window* w) {
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  return r;
}

// ---------------------------------------------------------------------------------------------
// The shader pass
// ---------------------------------------------------------------------------------------------

// The rectangle's corners come with their texture coordinates, so the shader only samples
// and mixes: under Mesa's software rasteriser that keeps it on the fast 8-bit path for
// axis-aligned textured rectangles.
static const char kVertexShader[] =
    "#version 110\n"
    "attribute vec4 corner;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  uv = corner.zw;\n"
    "  gl_Position = vec4(corner.xy, 0.0, 1.0);\n"
    "}\n";

static const char kFragmentShader[] =
    "#version 110\n"
    "uniform sampler2D smooth_image;\n"
    "uniform sampler2D sharp_image;\n"
    "uniform float blend;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  gl_FragColor = mix(texture2D(smooth_image, uv), texture2D(sharp_image, uv), blend);\n"
    "}\n";

static GLuint compile(const GlFunctions& f, GLenum type, const char* text) {
  GLuint s = f.CreateShader(type);
  if (!s) return 0;
  f.ShaderSource(s, 1, &text, nullptr);
  f.CompileShader(s);
  GLint ok = 0;
  f.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    f.DeleteShader(s);
    return 0;
  }
  return s;
}

static void gl_destroy() {
  GlData& g = present_data.gl;
  if (!g.context) return;
  SDL_GL_MakeCurrent(sdl2::window(), g.context);
  if (g.texture) g.f.DeleteTextures(1, &g.texture);
  if (g.samplers[0]) g.f.DeleteSamplers(2, g.samplers);
  if (g.program) g.f.DeleteProgram(g.program);
  SDL_GL_MakeCurrent(sdl2::window(), nullptr);
  SDL_GL_DeleteContext(g.context);
  g = GlData{};
}

// The shader pass for the window: context, functions, program and texture. False (with
// nothing left behind) where any of them cannot be had.
static bool gl_create(SDL_Window* w) {
  GlData& g = present_data.gl;
  if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL)) return false;
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  g.context = SDL_GL_CreateContext(w);
  if (!g.context) return false;
  bool ok = SDL_GL_MakeCurrent(w, g.context) == 0;
#define ZV_GL_LOOKUP(name)                                                               \
  g.f.name = reinterpret_cast<decltype(&::gl##name)>(SDL_GL_GetProcAddress("gl" #name)); \
  ok = ok && g.f.name != nullptr;
  ZV_GL_FUNCTIONS(ZV_GL_LOOKUP)
#undef ZV_GL_LOOKUP
  if (!ok) {
    gl_destroy();
    return false;
  }
  const GlFunctions& f = g.f;
  GLuint vs = compile(f, GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compile(f, GL_FRAGMENT_SHADER, kFragmentShader);
  if (vs && fs) {
    g.program = f.CreateProgram();
    f.AttachShader(g.program, vs);
    f.AttachShader(g.program, fs);
    f.BindAttribLocation(g.program, 0, "corner");
    f.LinkProgram(g.program);
  }
  if (vs) f.DeleteShader(vs);
  if (fs) f.DeleteShader(fs);
  GLint linked = 0;
  if (g.program) f.GetProgramiv(g.program, GL_LINK_STATUS, &linked);
  if (!linked) {
    gl_destroy();
    return false;
  }
  f.UseProgram(g.program);
  f.Uniform1i(f.GetUniformLocation(g.program, "smooth_image"), 0);
  f.Uniform1i(f.GetUniformLocation(g.program, "sharp_image"), 1);
  g.blend = f.GetUniformLocation(g.program, "blend");
  f.GenTextures(1, &g.texture);
  f.GenSamplers(2, g.samplers);
  for (int unit = 0; unit < 2; unit++) {
    GLint filter = unit == 0 ? GL_LINEAR : GL_NEAREST;
    f.SamplerParameteri(g.samplers[unit], GL_TEXTURE_MIN_FILTER, filter);
    f.SamplerParameteri(g.samplers[unit], GL_TEXTURE_MAG_FILTER, filter);
    f.SamplerParameteri(g.samplers[unit], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f.SamplerParameteri(g.samplers[unit], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f.ActiveTexture(GL_TEXTURE0 + unit);
    f.BindTexture(GL_TEXTURE_2D, g.texture);
    f.BindSampler(unit, g.samplers[unit]);
  }
  f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  f.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kImageWidth, kImageHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
               nullptr);
  f.PixelStorei(GL_UNPACK_ROW_LENGTH, kImageWidth);
  f.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  f.EnableVertexAttribArray(0);
  f.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, g.corners);
  f.ClearColor(0, 0, 0, 1);
  if (f.GetError() != GL_NO_ERROR || g.blend < 0) {
    gl_destroy();
    return false;
  }
  SDL_GL_SetSwapInterval(0);  // the frame pacer sets the rate
  return true;
}

// Draws the frame of a w x h drawable in one pass, uploading the staged rows from `first` on
// beforehand; then swaps.
static void gl_draw(int first, int w, int h, int mode_width, int mode_height, float blend) {
  PresentData& p = present_data;
  const GlFunctions& f = p.gl.f;
  if (first < p.staged_height && p.staged_width > 0)
    f.TexSubImage2D(GL_TEXTURE_2D, 0, 0, first, p.staged_width, p.staged_height - first, GL_BGRA,
                    GL_UNSIGNED_BYTE, p.staging + first * kImageWidth);
  int s = w / 320 < h / 200 ? w / 320 : h / 200;
  s = s < 1 ? 1 : s;
  // The centred 320s x 200s rectangle in clip space, kTieShift pixels up and to the left; it
  // shows image columns 0 to mode_width and rows 0 to mode_height (row 0 at the top).
  float x0 = (-320.0f * s - 2 * kTieShift) / w, x1 = (320.0f * s - 2 * kTieShift) / w;
  float y0 = (200.0f * s + 2 * kTieShift) / h, y1 = (-200.0f * s + 2 * kTieShift) / h;
  float u1 =
      (mode_width < kImageWidth ? mode_width : kImageWidth) / static_cast<float>(kImageWidth);
  float v1 =
      (mode_height < kImageHeight ? mode_height : kImageHeight) / static_cast<float>(kImageHeight);
  const float corners[24] = {x0, y0, 0,  0, x1, y0, u1, 0,  x0, y1, 0, v1,
                             x1, y0, u1, 0, x1, y1, u1, v1, x0, y1, 0, v1};
  std::memcpy(p.gl.corners, corners, sizeof corners);
  f.Viewport(0, 0, w, h);
  f.Clear(GL_COLOR_BUFFER_BIT);
  f.Uniform1f(p.gl.blend, blend < 0 ? 0.0f : (blend > 1 ? 1.0f : blend));
  if (mode_width > 0 && mode_height > 0) f.DrawArrays(GL_TRIANGLES, 0, 6);
  SDL_GL_SwapWindow(sdl2::window());
}

// Whether the shader pass's context draws in software: then the software path is cheaper.
static bool gl_is_software() {
  const GlData& g = present_data.gl;
  const char* name = reinterpret_cast<const char*>(g.f.GetString(GL_RENDERER));
  if (!name) return false;
  static const char* const kSoftware[] = {"llvmpipe", "softpipe", "swrast"};
  for (const char* rasteriser : kSoftware)
    if (std::strstr(name, rasteriser)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// The software path
// ---------------------------------------------------------------------------------------------

// Present thread: brings the staged copy of the image's sampled area up to the frame's image,
// marking the rows that changed (all of them for a whole frame or another area).
static void cpu_take_image() {
  PresentData& p = present_data;
  CpuData& c = p.cpu;
  int width = c.mode_width + kSampleMargin, height = c.mode_height + kSampleMargin;
  width = width < 0 ? 0 : (width > kImageWidth ? kImageWidth : width);
  height = height < 0 ? 0 : (height > kImageHeight ? kImageHeight : height);
  bool all = c.whole || width != p.staged_width || height != p.staged_height;
  p.staged_width = width;
  p.staged_height = height;
  for (int y = 0; y < kImageHeight; y++) {
    const uint32_t* in = c.image + y * kImageWidth;
    uint32_t* copy = p.staging + y * kImageWidth;
    size_t bytes = sizeof(uint32_t) * width;
    c.changed[y] = y < height && (all || std::memcmp(in, copy, bytes) != 0);
    if (c.changed[y]) std::memcpy(copy, in, bytes);
  }
}

// Present thread: draws output rows [first, end) (inside the rectangle only, or whole with the
// black around it) and notes them to be shown (beyond kMaxShownRuns runs, the last run
// stretches over the rest).
static void cpu_draw_rows(int first, int end, bool inside_only) {
  CpuData& c = present_data.cpu;
  present::software_present_rows(
      c.image, c.mode_width, c.mode_height, c.blend, c.width, c.height, first, end - first,
      c.pixels + static_cast<ptrdiff_t>(first) * c.pitch, c.pitch, inside_only);
  if (c.runs == kMaxShownRuns) {
    SDL_Rect& last = c.shown_runs[c.runs - 1];
    last.h = end - last.y;
    return;
  }
  c.shown_runs[c.runs++] = SDL_Rect{0, first, c.width, end - first};
}

// Present thread: draws the frame handed over into the surface: a whole frame every pixel,
// else only the output rows that read an image row that changed (the black around the
// rectangle stays as the last whole frame left it).
static void cpu_draw() {
  CpuData& c = present_data.cpu;
  cpu_take_image();
  c.runs = 0;
  if (c.whole) {
    cpu_draw_rows(0, c.height, false);
    return;
  }
  int run = -1;  // first row of the run of rows to draw, -1: none
  for (int y = 0; y <= c.height; y++) {
    bool redraw = false;
    int lowest, highest;
    if (y < c.height && present::software_present_row_source(c.mode_width, c.mode_height, c.width,
                                                             c.height, y, &lowest, &highest))
      for (int r = lowest; r <= highest; r++) redraw |= c.changed[r];
    if (redraw && run < 0) run = y;
    if (!redraw && run >= 0) {
      cpu_draw_rows(run, y, true);
      run = -1;
    }
  }
}

static int cpu_thread(void*) {
  CpuData& c = present_data.cpu;
  for (;;) {
    SDL_SemWait(c.go);
    if (c.quit) return 0;
    cpu_draw();
    SDL_SemPost(c.done);
  }
}

static void cpu_destroy() {
  CpuData& c = present_data.cpu;
  if (c.thread) {
    c.quit = true;
    SDL_SemPost(c.go);
    SDL_WaitThread(c.thread, nullptr);
  }
  if (c.go) SDL_DestroySemaphore(c.go);
  if (c.done) SDL_DestroySemaphore(c.done);
  c.thread = nullptr;
  c.go = c.done = nullptr;
  c.quit = c.on = false;
  c.surface = nullptr;
}

// The software path for the window: its surface (the display's own shared-memory image, not a
// texture drawn by SDL), which must hold 0x00RRGGBB pixels as the presenter writes them, and the
// present thread. False (with the thread not started) where either cannot be had.
static bool cpu_create(SDL_Window* w) {
  CpuData& c = present_data.cpu;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(w);
  if (!s || s->format->BytesPerPixel != 4 || s->format->Rmask != 0xFF0000 ||
      s->format->Gmask != 0xFF00 || s->format->Bmask != 0xFF || s->pitch % 4 != 0)
    return false;
  c.quit = false;
  c.go = SDL_CreateSemaphore(0);
  c.done = SDL_CreateSemaphore(0);
  if (c.go && c.done) c.thread = SDL_CreateThread(cpu_thread, "zv-present", nullptr);
  if (!c.thread) {
    cpu_destroy();
    return false;
  }
  c.on = true;
  c.surface = nullptr;  // the first frame is drawn whole
  return true;
}

// Main thread: hands the frame to the present thread, sleeps until it is drawn, then shows the
// rows it drew.
static void cpu_present(const uint32_t* image, int mode_width, int mode_height, float blend) {
  PresentData& p = present_data;
  CpuData& c = p.cpu;
  SDL_Window* w = sdl2::window();
  SDL_Surface* s = SDL_GetWindowSurface(w);
  if (!s || s->w <= 0 || s->h <= 0) return;
  c.whole = p.repaint || s != c.surface || s->w != c.surface_width || s->h != c.surface_height ||
            blend != c.drawn_blend || mode_width != c.drawn_mode_width ||
            mode_height != c.drawn_mode_height;
  p.repaint = false;
  c.surface = s;
  c.surface_width = s->w, c.surface_height = s->h;
  c.drawn_blend = blend;
  c.drawn_mode_width = mode_width, c.drawn_mode_height = mode_height;
  c.image = image;
  c.mode_width = mode_width, c.mode_height = mode_height;
  c.blend = blend;
  c.pixels = static_cast<uint32_t*>(s->pixels);
  c.pitch = s->pitch / 4;
  c.width = s->w, c.height = s->h;
  SDL_SemPost(c.go);
  SDL_SemWait(c.done);
  if (c.runs > 0) SDL_UpdateWindowSurfaceRects(w, c.shown_runs, c.runs);
}

// ---------------------------------------------------------------------------------------------
// Presentation
// ---------------------------------------------------------------------------------------------

// Creates the window's presenter: under a software rasteriser the software path, on a GPU the
// shader pass, else SDL_Renderer with both textures; ZV_PRESENTER=cpu|gl-shader|renderer asks
// for one (where it cannot be had, the others in that order). -1 on failure.
int32_t presenter_create() {
  PresentData& p = present_data;
  SDL_Window* w = sdl2::window();
  if (!w || p.renderer || p.gl.context || p.cpu.on) return -1;
  p.image_version = p.shown_version = 0;
  p.smooth_stale_from = p.sharp_stale_from = 0;
  p.staged_width = p.staged_height = 0;
  p.shown = false;
  p.repaint = true;
  const char* choice = std::getenv("ZV_PRESENTER");
  bool want_cpu = choice && std::strcmp(choice, "cpu") == 0;
  bool want_shader = choice && std::strcmp(choice, "gl-shader") == 0;
  bool want_renderer = choice && std::strcmp(choice, "renderer") == 0;
  bool shader = !want_cpu && !want_renderer && gl_create(w);
  if (shader && !want_shader && gl_is_software()) {
    gl_destroy();
    shader = false;
  }
  if (!shader && !want_shader && !want_renderer && cpu_create(w)) {
    SDL_AddEventWatch(on_event, nullptr);
    return 0;
  }
  if (!shader && want_cpu) shader = gl_create(w);
  if (shader) {
    p.rgba = false;  // uploaded as B, G, R, A: the image's own order
    SDL_AddEventWatch(on_event, nullptr);
    return 0;
  }
  p.renderer = make_renderer(w);
  if (!p.renderer) return -1;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(p.renderer, &info);
  bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  p.tie_shift = software ? 0.0f : kTieShift;
  // A GPU keeps 8-bit colour textures in R, G, B, A byte order (so does Mesa's software
  // rasteriser): given in that order, the upload is a plain copy instead of a swizzle per pixel.
  // SDL's software renderer works in B, G, R, A.
  p.rgba = false;
  for (Uint32 i = 0; !software && i < info.num_texture_formats; i++)
    if (info.texture_formats[i] == SDL_PIXELFORMAT_ABGR8888) p.rgba = true;
  p.smooth = make_texture(p.renderer, SDL_ScaleModeLinear, p.rgba);
  p.sharp = make_texture(p.renderer, SDL_ScaleModeNearest, p.rgba);
  if (!p.smooth || !p.sharp) return -1;
  SDL_SetTextureBlendMode(p.smooth, SDL_BLENDMODE_NONE);
  SDL_SetTextureBlendMode(p.sharp, SDL_BLENDMODE_BLEND);
  SDL_AddEventWatch(on_event, nullptr);
  return 0;
}

// Releases whatever presenter_create made; also after a failed creation.
void presenter_destroy() {
  PresentData& p = present_data;
  SDL_DelEventWatch(on_event, nullptr);
  cpu_destroy();
  gl_destroy();
  if (p.sharp) SDL_DestroyTexture(p.sharp);
  if (p.smooth) SDL_DestroyTexture(p.smooth);
  if (p.renderer) SDL_DestroyRenderer(p.renderer);
  p.sharp = p.smooth = nullptr;
  p.renderer = nullptr;
}

bool present_reads_image() { return true; }

static void draw_with_renderer(int w, int h, int alpha, SDL_Rect src);

// The renderer follows the window's size by itself; every frame reads the output size anew.
void presenter_resize(int, int) {}

// Uploads the image and draws the frame: black clear, the centred 320s x 200s rectangle
// showing the mode's region of the image, the blend of the two samplings; then presents.
// Nothing is done when the window already shows exactly this frame.
void present(const uint32_t* colour_image, int mode_width, int mode_height, float blend) {
  PresentData& p = present_data;
  if (p.cpu.on) {
    cpu_present(colour_image, mode_width, mode_height, blend);
    return;
  }
  if (!p.renderer && !p.gl.context) return;
  int alpha = static_cast<int>(blend * 255.0f + 0.5f);  // the nearest texture's share
  alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
  SDL_Rect src{0, 0, mode_width < kImageWidth ? mode_width : kImageWidth,
               mode_height < kImageHeight ? mode_height : kImageHeight};
  int area_width = src.w + kSampleMargin, area_height = src.h + kSampleMargin;
  area_width = area_width < 0 ? 0 : (area_width > kImageWidth ? kImageWidth : area_width);
  area_height = area_height < 0 ? 0 : (area_height > kImageHeight ? kImageHeight : area_height);
  take_image(colour_image, area_width, area_height);

  int w, h;
  if (p.gl.context) {
    SDL_GL_GetDrawableSize(sdl2::window(), &w, &h);
    if (w <= 0 || h <= 0) return;
  } else if (SDL_GetRendererOutputSize(p.renderer, &w, &h) != 0) {
    return;
  }
  if (p.shown && !p.repaint && p.shown_version == p.image_version && p.shown_width == w &&
      p.shown_height == h && p.shown_alpha == alpha && p.shown_mode_width == mode_width &&
      p.shown_mode_height == mode_height)
    return;
  p.repaint = false;
  if (p.gl.context) {
    // GLX hides from us the errors of its own requests on a destroyed window, and drawing into
    // one takes Mesa's software GL seconds.
    if (!sdl2::check_window_alive()) return;
    gl_draw(p.smooth_stale_from, w, h, mode_width, mode_height, blend);
    p.smooth_stale_from = p.sharp_stale_from = kImageHeight;
  } else {
    draw_with_renderer(w, h, alpha, src);
  }
  p.shown = true;
  p.shown_version = p.image_version;
  p.shown_width = w;
  p.shown_height = h;
  p.shown_alpha = alpha;
  p.shown_mode_width = mode_width;
  p.shown_mode_height = mode_height;
}

// The frame through SDL_Renderer: the stale textures uploaded, black clear, the smooth texture
// drawn, the sharp one over it with alpha; then presents.
static void draw_with_renderer(int w, int h, int alpha, SDL_Rect src) {
  PresentData& p = present_data;
  if (alpha < 255 && p.smooth_stale_from < kImageHeight) {
    upload(p.smooth, p.smooth_stale_from);
    p.smooth_stale_from = kImageHeight;
  }
  if (alpha > 0 && p.sharp_stale_from < kImageHeight) {
    upload(p.sharp, p.sharp_stale_from);
    p.sharp_stale_from = kImageHeight;
  }

  int sx = w / 320, sy = h / 200;
  int s = sx < sy ? sx : sy;
  s = s < 1 ? 1 : s;
  SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
  SDL_RenderClear(p.renderer);

  SDL_FRect dst{(w - 320.0f * s) / 2 - p.tie_shift, (h - 200.0f * s) / 2 - p.tie_shift, 320.0f * s,
                200.0f * s};
  if (src.w > 0 && src.h > 0) {
    if (alpha < 255) SDL_RenderCopyF(p.renderer, p.smooth, &src, &dst);
    if (alpha > 0) {
      SDL_SetTextureAlphaMod(p.sharp, static_cast<Uint8>(alpha));
      SDL_RenderCopyF(p.renderer, p.sharp, &src, &dst);
    }
  }
  SDL_RenderPresent(p.renderer);
}

const char* sdl2::presenter_name() {
  const PresentData& p = present_data;
  if (p.cpu.on) return "cpu";
  if (p.gl.context) return "gl-shader";
  SDL_RendererInfo info{};
  if (!p.renderer || SDL_GetRendererInfo(p.renderer, &info) != 0 || !info.name) return "none";
  return info.name;
}

}  // namespace platform
