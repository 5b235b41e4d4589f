// Writes the archive of sample textures for the sample game installation:
// a few pictures drawn here (stone blocks, a metal floor, wood, grass,
// concrete, a lit trim, water) under names of the sample map's textures,
// and a shader script that gives two of them their editor images.
//
//   make_sample_textures <archive.pk3>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "testing/picture_fixtures.h"

namespace tarvo {
namespace {

constexpr int kSide = 128;

// Smooth noise in [0, 1] that tiles every `period` pixels.
class Noise {
 public:
  Noise(unsigned seed, int period) : period_(period), values_(period * period) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    for (double& v : values_) v = unit(random);
  }
  double At(double x, double y) const {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = Smooth(x - x0), fy = Smooth(y - y0);
    const double top = Lerp(Value(x0, y0), Value(x0 + 1, y0), fx);
    const double bottom = Lerp(Value(x0, y0 + 1), Value(x0 + 1, y0 + 1), fx);
    return Lerp(top, bottom, fy);
  }
  // Several octaves: coarse shapes with fine grain on top.
  double Turbulence(double x, double y, int octaves) const {
    double sum = 0, weight = 0, scale = 1;
    for (int o = 0; o < octaves; ++o, scale *= 2) {
      sum += At(x * scale, y * scale) / scale;
      weight += 1 / scale;
    }
    return sum / weight;
  }

 private:
  static double Smooth(double t) { return t * t * (3 - 2 * t); }
  static double Lerp(double a, double b, double t) { return a + (b - a) * t; }
  double Value(int x, int y) const {
    const int px = ((x % period_) + period_) % period_, py = ((y % period_) + period_) % period_;
    return values_[py * period_ + px];
  }
  int period_;
  std::vector<double> values_;
};

QRgb Shade(QColor base, double light) {
  light = std::clamp(light, 0.0, 2.0);
  return qRgb(std::clamp(int(base.red() * light), 0, 255),
              std::clamp(int(base.green() * light), 0, 255),
              std::clamp(int(base.blue() * light), 0, 255));
}

QImage Paint(const std::function<QRgb(int, int)>& pixel) {
  QImage picture(kSide, kSide, QImage::Format_RGB32);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) picture.setPixel(x, y, pixel(x, y));
  }
  return picture;
}

QImage StoneBlocks() {
  const Noise noise(15, 16);
  return Paint([&](int x, int y) {
    const int row = y / 32;
    const int bx = (x + (row % 2) * 32) % kSide;
    const bool mortar = y % 32 < 3 || bx % 64 < 3;
    const double grain = noise.Turbulence(x / 8.0, y / 8.0, 4);
    const int block = row * 2 + bx / 64;
    const double tint = 0.85 + 0.1 * ((block * 37) % 5) / 4.0;
    if (mortar) return Shade(QColor(70, 64, 56), 0.6 + 0.5 * grain);
    // Edges catch the light from the top left.
    const double edge = (y % 32 < 6 ? 0.15 : 0) - (bx % 64 > 58 ? 0.2 : 0);
    return Shade(QColor(150, 136, 118), tint * (0.7 + 0.5 * grain) + edge);
  });
}

QImage DiamondPlate() {
  const Noise noise(2, 32);
  return Paint([&](int x, int y) {
    const double grain = noise.Turbulence(x / 4.0, y / 4.0, 3);
    const int u = (x + y) % 16, v = (x - y + kSide) % 16;
    const bool ridge = (x / 16 + y / 16) % 2 == 0 ? (u >= 6 && u <= 9) : (v >= 6 && v <= 9);
    const double light = ridge ? 1.25 - 0.05 * std::abs(u - 7.5) : 0.85;
    return Shade(QColor(128, 132, 138), light * (0.8 + 0.3 * grain));
  });
}

QImage Wood() {
  const Noise noise(7, 16);
  return Paint([&](int x, int y) {
    const double warp = noise.Turbulence(x / 32.0, y / 8.0, 3) * 6;
    const double rings = 0.5 + 0.5 * std::sin((y + warp * 4) * 0.55);
    const bool seam = y % 32 == 0;
    return seam ? Shade(QColor(60, 36, 18), 0.8)
                : Shade(QColor(140, 90, 48), 0.75 + 0.35 * rings + 0.1 * noise.At(x / 2.0, y));
  });
}

QImage Grass() {
  QImage picture = Paint([noise = Noise(3, 32)](int x, int y) {
    return Shade(QColor(62, 110, 40), 0.6 + 0.6 * noise.Turbulence(x / 6.0, y / 6.0, 4));
  });
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  std::mt19937 random(33);
  std::uniform_int_distribution<int> at(0, kSide - 1), lean(-4, 4), tall(5, 12), green(120, 190);
  for (int blade = 0; blade < 400; ++blade) {
    const int x = at(random), y = at(random);
    painter.setPen(QPen(QColor(70, green(random), 50), 1));
    painter.drawLine(x, y, x + lean(random), y - tall(random));
  }
  return picture;
}

QImage Concrete() {
  const Noise noise(5, 32);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> speck(0, 1);
  return Paint([&](int x, int y) {
    const double stain = noise.Turbulence(x / 24.0, y / 24.0, 2);
    const double grain = noise.At(x * 1.3, y * 1.3);
    const double pit = speck(random) > 0.985 ? -0.35 : 0;
    return Shade(QColor(150, 150, 146), 0.7 + 0.25 * stain + 0.15 * grain + pit);
  });
}

QImage LitTrim() {
  const Noise noise(11, 32);
  return Paint([&](int x, int y) {
    const double grain = noise.Turbulence(x / 4.0, y / 4.0, 3);
    const double strip = std::abs(y - 64) / 64.0;
    if (strip < 0.18) return Shade(QColor(255, 214, 120), 1.15 - strip);
    if (strip < 0.26) return Shade(QColor(90, 90, 96), 0.6);
    return Shade(QColor(112, 114, 122), 0.8 + 0.3 * grain - 0.2 * strip);
  });
}

QImage Water() {
  const Noise noise(9, 16);
  return Paint([&](int x, int y) {
    const double ripple = std::sin(x * 0.2 + noise.Turbulence(x / 16.0, y / 16.0, 3) * 9);
    return Shade(QColor(40, 92, 140), 0.85 + 0.2 * ripple);
  });
}

constexpr const char* kShaders =
    "// Sample shaders: the editor shows the first picture of each.\n"
    "textures/base_trim/border11light\n"
    "{\n"
    "\tqer_editorimage textures/base_trim/border11light_ed.jpg\n"
    "\tsurfaceparm nomarks\n"
    "\tq3map_surfacelight 500\n"
    "\t{\n\t\tmap $lightmap\n\t\trgbGen identity\n\t}\n"
    "\t{\n\t\tmap textures/base_trim/border11light_ed.jpg\n\t\tblendFunc filter\n\t}\n"
    "}\n\n"
    "textures/liquids/clear_calm1\n"
    "{\n"
    "\tsurfaceparm trans\n\tsurfaceparm water\n"
    "\t{\n\t\tmap textures/liquids/pool_ripple.jpg\n\t\tblendFunc add\n"
    "\t\ttcMod scroll 0.02 0.01\n\t}\n"
    "}\n";

int Run(const std::string& path) {
  struct Picture {
    const char* name;
    const char* format;
    QImage picture;
  };
  const Picture pictures[] = {
      {"textures/gothic_block/blocks15.jpg", "jpg", StoneBlocks()},
      {"textures/base_floor/clang_floor.jpg", "jpg", DiamondPlate()},
      {"textures/gothic_trim/woodtrim.tga", "tga", Wood()},
      {"textures/organics/grass3.png", "png", Grass()},
      {"textures/base_wall/concrete.jpg", "jpg", Concrete()},
      {"textures/base_trim/border11light_ed.jpg", "jpg", LitTrim()},
      {"textures/liquids/pool_ripple.jpg", "jpg", Water()},
  };
  std::vector<testing::ZipEntry> entries;
  for (const Picture& p : pictures) {
    entries.push_back({p.name, testing::PictureBytes(p.picture, p.format)});
  }
  entries.push_back({"scripts/tarvo_sample.shader", kShaders});
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  testing::WriteZip(path, entries);
  return 0;
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_textures <archive.pk3>\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return tarvo::Run(argv[1]);
}
