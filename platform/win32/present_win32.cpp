// present_win32.cpp -- the picture in the window through Direct3D 11: one 640x400 dynamic
// texture read through a linear and a point sampler, one quad, and a pixel shader that mixes
// the two samples by the blend, inside the centred 320s x 200s rectangle on a black clear.
// Device and swap chain come from the hardware driver, else WARP (the software rasteriser),
// else the reference driver; a flip-model swap chain where DXGI offers one, else the
// discarding blit model. The shaders are compiled at start-up with D3DCompile. Direct3D and
// the compiler are loaded at run time, so that a system without them gets a clear line and
// exit -3 rather than a loader's error box. Presents without waiting for the vertical blank.
#include <d3d11.h>
#include <d3dcompiler.h>
#include <dxgi1_2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kImageWidth = 640, kImageHeight = 400;
// The rectangle is drawn this much up and to the left of its exact place (1/256 pixel, the
// rasteriser's sub-pixel step), so that ties fall the same way on every GPU as in the
// software presenter: a pixel whose centre lies on the rectangle's left or top edge is inside,
// and a centre exactly on a texel boundary takes the texel to its right or below.
constexpr float kTieShift = 1.0f / 256;

// One source, two entry points: VS puts the quad's corner t at ((2t - 1) x ratio.xy) and gives
// it the sampling point (ratio.z t.x, ratio.w (1 - t.y)); PS mixes the bilinear and the nearest
// sample. blend.yz carry the tie shift in clip space.
constexpr char kShader[] = R"(
cbuffer Frame : register(b0) { float4 ratio; float4 blend; };
Texture2D image : register(t0);
SamplerState smooth : register(s0);
SamplerState sharp : register(s1);
struct Corner { float4 position : SV_Position; float2 uv : TEXCOORD0; };
Corner VS(float3 position : POSITION, float2 t : TEXCOORD0) {
  Corner c;
  c.position = float4((2 * t - 1) * ratio.xy - blend.yz, 0, 1);
  c.uv = float2(ratio.z * t.x, ratio.w * (1 - t.y));
  return c;
}
float4 PS(Corner c) : SV_Target {
  float3 mixed = (1 - blend.x) * image.Sample(smooth, c.uv).rgb + blend.x * image.Sample(sharp, c.uv).rgb;
  return float4(mixed, 1);
}
)";

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

using CreateDeviceAndSwapChainFn = decltype(&D3D11CreateDeviceAndSwapChain);
using CompileFn = decltype(&D3DCompile);

struct Vertex {
  float position[3];
  float t[2];
};

struct FrameConstants {
  float ratio[4];
  float blend[4];
};
static_assert(sizeof(FrameConstants) == 32);

struct PresentData {
  HMODULE d3d11 = nullptr, compiler = nullptr;
  CreateDeviceAndSwapChainFn create_device = nullptr;
  CompileFn compile = nullptr;
  ID3D11Device* device = nullptr;
  ID3D11DeviceContext* context = nullptr;
  IDXGISwapChain* swap_chain = nullptr;
  ID3D11RenderTargetView* target = nullptr;
  ID3D11VertexShader* vertex_shader = nullptr;
  ID3D11PixelShader* pixel_shader = nullptr;
  ID3D11InputLayout* layout = nullptr;
  ID3D11Buffer* vertices = nullptr;
  ID3D11Buffer* indices = nullptr;
  ID3D11Buffer* constants = nullptr;
  ID3D11Texture2D* texture = nullptr;
  ID3D11ShaderResourceView* texture_view = nullptr;
  ID3D11SamplerState* linear = nullptr;
  ID3D11SamplerState* point = nullptr;
  bool flip_model = false;
  const char* driver = "none";
};
static PresentData present_data;

// ---------------------------------------------------------------------------------------------
// Internal
// ---------------------------------------------------------------------------------------------

template <class T>
static void release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// One line on stderr: the presenter cannot be had, and how to watch the demo all the same.
static HRESULT creation_failed(const char* what, HRESULT hr) {
  std::fprintf(stderr,
               "zentrovia: %s (0x%08lx); Windows 10 or 11 has it, or record the demo: "
               "zentrovia-capture --wav zentrovia.wav --timeline zentrovia.tsv\n",
               what, static_cast<unsigned long>(hr));
  return hr < 0 ? hr : E_FAIL;
}

// The render-target view on back buffer 0, bound, with the viewport on the whole buffer.
static HRESULT create_render_target(int width, int height) {
  PresentData& p = present_data;
  ID3D11Texture2D* back = nullptr;
  HRESULT hr =
      p.swap_chain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&back));
  if (FAILED(hr)) return hr;
  hr = p.device->CreateRenderTargetView(back, nullptr, &p.target);
  back->Release();
  if (FAILED(hr)) return hr;
  p.context->OMSetRenderTargets(1, &p.target, nullptr);
  D3D11_VIEWPORT v{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
  p.context->RSSetViewports(1, &v);
  return S_OK;
}

// Device, context and swap chain: hardware, WARP, reference, each first with a flip-model swap
// chain (two buffers, Windows 10) and then with the blit model (one buffer).
static HRESULT create_device(HWND window, int width, int height) {
  PresentData& p = present_data;
  const D3D_DRIVER_TYPE drivers[] = {D3D_DRIVER_TYPE_HARDWARE, D3D_DRIVER_TYPE_WARP,
                                     D3D_DRIVER_TYPE_REFERENCE};
  const char* names[] = {"hardware", "WARP", "reference"};
  const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                      D3D_FEATURE_LEVEL_10_0};
  HRESULT hr = E_FAIL;
  for (int i = 0; i < 3; i++) {
    for (bool flip : {true, false}) {
      DXGI_SWAP_CHAIN_DESC sd{};
      sd.BufferDesc.Width = static_cast<UINT>(width);
      sd.BufferDesc.Height = static_cast<UINT>(height);
      sd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
      sd.BufferDesc.RefreshRate = {60, 1};
      sd.SampleDesc = {1, 0};
      sd.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
      sd.BufferCount = flip ? 2 : 1;
      sd.OutputWindow = window;
      sd.Windowed = TRUE;  // full-screen is a borderless window covering the monitor
      sd.SwapEffect = flip ? DXGI_SWAP_EFFECT_FLIP_DISCARD : DXGI_SWAP_EFFECT_DISCARD;
      D3D_FEATURE_LEVEL got;
      hr = p.create_device(nullptr, drivers[i], nullptr, 0, levels, 3, D3D11_SDK_VERSION, &sd,
                           &p.swap_chain, &p.device, &got, &p.context);
      if (SUCCEEDED(hr)) {
        p.flip_model = flip;
        p.driver = names[i];
        return hr;
      }
    }
  }
  return hr;
}

// Compiles one entry point; a failure with text shows it in a box captioned "Error".
static HRESULT compile(const char* entry, const char* profile, ID3DBlob** code) {
  ID3DBlob* errors = nullptr;
  HRESULT hr = present_data.compile(kShader, sizeof kShader - 1, nullptr, nullptr, nullptr, entry,
                                    profile, 0, 0, code, &errors);
  if (FAILED(hr) && errors) {
    std::fprintf(stderr, "zentrovia: %.*s\n", static_cast<int>(errors->GetBufferSize()),
                 static_cast<const char*>(errors->GetBufferPointer()));
    MessageBoxA(nullptr, static_cast<const char*>(errors->GetBufferPointer()), "Error", MB_OK);
  }
  release(errors);
  return hr;
}

// The shaders, the input layout, the quad's buffers and the constant buffer.
static HRESULT create_pipeline() {
  PresentData& p = present_data;
  ID3DBlob* vs = nullptr;
  ID3DBlob* ps = nullptr;
  HRESULT hr = compile("VS", "vs_4_0", &vs);
  if (SUCCEEDED(hr)) hr = compile("PS", "ps_4_0", &ps);
  if (SUCCEEDED(hr))
    hr = p.device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr,
                                      &p.vertex_shader);
  const D3D11_INPUT_ELEMENT_DESC elements[] = {
      {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
      {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
  };
  if (SUCCEEDED(hr))
    hr = p.device->CreateInputLayout(elements, 2, vs->GetBufferPointer(), vs->GetBufferSize(),
                                     &p.layout);
  if (SUCCEEDED(hr))
    hr = p.device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr,
                                     &p.pixel_shader);
  release(vs);
  release(ps);
  if (FAILED(hr)) return hr;
  p.context->IASetInputLayout(p.layout);

  const Vertex quad[4] = {
      {{0, 0, 0}, {0, 0}}, {{0, 0, 0}, {1, 0}}, {{0, 0, 0}, {1, 1}}, {{0, 0, 0}, {0, 1}}};
  const uint16_t order[6] = {3, 1, 0, 2, 1, 3};
  D3D11_BUFFER_DESC bd{};
  bd.Usage = D3D11_USAGE_DEFAULT;
  bd.ByteWidth = sizeof quad;
  bd.BindFlags = D3D11_BIND_VERTEX_BUFFER;
  D3D11_SUBRESOURCE_DATA init{quad, 0, 0};
  hr = p.device->CreateBuffer(&bd, &init, &p.vertices);
  if (FAILED(hr)) return hr;
  bd.ByteWidth = sizeof order;
  bd.BindFlags = D3D11_BIND_INDEX_BUFFER;
  init.pSysMem = order;
  hr = p.device->CreateBuffer(&bd, &init, &p.indices);
  if (FAILED(hr)) return hr;
  bd.ByteWidth = sizeof(FrameConstants);
  bd.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
  hr = p.device->CreateBuffer(&bd, nullptr, &p.constants);
  if (FAILED(hr)) return hr;
  UINT stride = sizeof(Vertex), offset = 0;
  p.context->IASetVertexBuffers(0, 1, &p.vertices, &stride, &offset);
  p.context->IASetIndexBuffer(p.indices, DXGI_FORMAT_R16_UINT, 0);
  p.context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  return S_OK;
}

// The 640x400 dynamic texture with its view, and the two samplers (clamped in u, v and w).
static HRESULT create_texture() {
  PresentData& p = present_data;
  D3D11_TEXTURE2D_DESC td{};
  td.Width = kImageWidth;
  td.Height = kImageHeight;
  td.MipLevels = 1;
  td.ArraySize = 1;
  td.Format = DXGI_FORMAT_B8G8R8A8_UNORM;  // the image's 0x00RRGGBB, little-endian
  td.SampleDesc = {1, 0};
  td.Usage = D3D11_USAGE_DYNAMIC;
  td.BindFlags = D3D11_BIND_SHADER_RESOURCE;
  td.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
  HRESULT hr = p.device->CreateTexture2D(&td, nullptr, &p.texture);
  if (FAILED(hr)) return hr;
  D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
  vd.Format = td.Format;
  vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
  vd.Texture2D.MostDetailedMip = 0;
  vd.Texture2D.MipLevels = 1;
  hr = p.device->CreateShaderResourceView(p.texture, &vd, &p.texture_view);
  if (FAILED(hr)) return hr;
  D3D11_SAMPLER_DESC sd{};
  sd.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
  sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
  sd.ComparisonFunc = D3D11_COMPARISON_NEVER;
  sd.MaxLOD = D3D11_FLOAT32_MAX;
  hr = p.device->CreateSamplerState(&sd, &p.linear);
  if (FAILED(hr)) return hr;
  sd.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
  return p.device->CreateSamplerState(&sd, &p.point);
}

// Loads Direct3D 11 and the shader compiler; false when either is missing.
static bool load_libraries() {
  PresentData& p = present_data;
  if (!p.d3d11) p.d3d11 = LoadLibraryW(L"d3d11.dll");
  if (!p.compiler) p.compiler = LoadLibraryW(L"d3dcompiler_47.dll");
  if (p.d3d11)
    p.create_device = reinterpret_cast<CreateDeviceAndSwapChainFn>(
        reinterpret_cast<void*>(GetProcAddress(p.d3d11, "D3D11CreateDeviceAndSwapChain")));
  if (p.compiler)
    p.compile = reinterpret_cast<CompileFn>(
        reinterpret_cast<void*>(GetProcAddress(p.compiler, "D3DCompile")));
  return p.create_device && p.compile;
}

// ---------------------------------------------------------------------------------------------
// Presentation
// ---------------------------------------------------------------------------------------------

int32_t presenter_create() {
  PresentData& p = present_data;
  HWND window = win32::window();
  if (!window) return creation_failed("no window to present in", E_FAIL);
  if (!load_libraries())
    return creation_failed(!p.create_device
                               ? "Direct3D 11 (d3d11.dll) cannot be loaded"
                               : "the shader compiler d3dcompiler_47.dll cannot be loaded",
                           E_NOINTERFACE);
  RECT r;
  GetClientRect(window, &r);
  int width = r.right > 0 ? r.right : 1, height = r.bottom > 0 ? r.bottom : 1;
  HRESULT hr = create_device(window, width, height);
  if (FAILED(hr)) return creation_failed("no Direct3D 11 device could be made", hr);
  // Alt+Enter is the window's own toggle, not DXGI's exclusive full-screen.
  IDXGIFactory* factory = nullptr;
  if (SUCCEEDED(
          p.swap_chain->GetParent(__uuidof(IDXGIFactory), reinterpret_cast<void**>(&factory)))) {
    factory->MakeWindowAssociation(window, DXGI_MWA_NO_ALT_ENTER | DXGI_MWA_NO_WINDOW_CHANGES);
    factory->Release();
  }
  hr = create_render_target(width, height);
  if (SUCCEEDED(hr)) hr = create_pipeline();
  if (SUCCEEDED(hr)) hr = create_texture();
  if (FAILED(hr)) return creation_failed("the Direct3D 11 objects could not be made", hr);
  return 0;
}

void presenter_destroy() {
  PresentData& p = present_data;
  if (p.context) p.context->ClearState();
  release(p.linear);
  release(p.point);
  release(p.texture_view);
  release(p.texture);
  release(p.constants);
  release(p.vertices);
  release(p.indices);
  release(p.layout);
  release(p.vertex_shader);
  release(p.pixel_shader);
  release(p.target);
  release(p.swap_chain);
  release(p.context);
  release(p.device);
}

void presenter_resize(int width, int height) {
  PresentData& p = present_data;
  if (!p.swap_chain || width <= 0 || height <= 0) return;  // minimised: nothing changes
  DXGI_SWAP_CHAIN_DESC sd;
  if (SUCCEEDED(p.swap_chain->GetDesc(&sd)) && sd.BufferDesc.Width == static_cast<UINT>(width) &&
      sd.BufferDesc.Height == static_cast<UINT>(height) && p.target)
    return;
  p.context->OMSetRenderTargets(0, nullptr, nullptr);
  release(p.target);
  p.swap_chain->ResizeBuffers(0, static_cast<UINT>(width), static_cast<UINT>(height),
                              DXGI_FORMAT_UNKNOWN, 0);
  create_render_target(width, height);
}

void win32::draw_image(const uint32_t* image, int mode_width, int mode_height, float blend) {
  PresentData& p = present_data;
  if (!p.swap_chain || !p.target) return;
  // Upload: every row of the image into the write-discard mapping. A failed mapping keeps the
  // texture as it was; the frame is drawn all the same.
  ID3D11ShaderResourceView* none = nullptr;
  p.context->PSSetShaderResources(0, 1, &none);
  D3D11_MAPPED_SUBRESOURCE m;
  if (SUCCEEDED(p.context->Map(p.texture, 0, D3D11_MAP_WRITE_DISCARD, 0, &m))) {
    size_t row = m.RowPitch < kImageWidth * 4 ? m.RowPitch : kImageWidth * 4;
    for (int y = 0; y < kImageHeight; y++)
      std::memcpy(static_cast<uint8_t*>(m.pData) + static_cast<size_t>(y) * m.RowPitch,
                  image + y * kImageWidth, row);
    p.context->Unmap(p.texture, 0);
  }
  // The frame: black, then the quad over the centred rectangle.
  DXGI_SWAP_CHAIN_DESC sd;
  p.swap_chain->GetDesc(&sd);
  float w = static_cast<float>(sd.BufferDesc.Width), h = static_cast<float>(sd.BufferDesc.Height);
  p.context->OMSetRenderTargets(1, &p.target, nullptr);
  D3D11_VIEWPORT v{0, 0, w, h, 0, 1};
  p.context->RSSetViewports(1, &v);
  const float black[4] = {0, 0, 0, 1};
  p.context->ClearRenderTargetView(p.target, black);
  int sx = static_cast<int>(w / 320), sy = static_cast<int>(h / 200);
  int s = sx < sy ? sx : sy;
  if (s < 1) s = 1;
  FrameConstants c = {{320.0f * s / w, 200.0f * s / h, mode_width / 640.0f, mode_height / 400.0f},
                      {blend, 2 * kTieShift / w, -2 * kTieShift / h, 0}};
  p.context->UpdateSubresource(p.constants, 0, nullptr, &c, 0, 0);
  p.context->VSSetShader(p.vertex_shader, nullptr, 0);
  p.context->VSSetConstantBuffers(0, 1, &p.constants);
  p.context->PSSetShader(p.pixel_shader, nullptr, 0);
  p.context->PSSetConstantBuffers(0, 1, &p.constants);
  p.context->PSSetShaderResources(0, 1, &p.texture_view);
  ID3D11SamplerState* samplers[2] = {p.linear, p.point};
  p.context->PSSetSamplers(0, 2, samplers);
  p.context->DrawIndexed(6, 0, 0);
  p.swap_chain->Present(0, 0);
  // A flip-model swap chain unbinds the target at Present: it is bound again each frame above.
}

void present(const uint32_t* colour_image, int mode_width, int mode_height, float blend) {
#ifdef ZV_WIN32_TEST_HOOKS
  if (win32::frame_hook_on())
    return win32::frame_hook_keep(colour_image, mode_width, mode_height, blend);
#endif
  win32::draw_image(colour_image, mode_width, mode_height, blend);
}

bool present_reads_image() { return true; }

}  // namespace platform
