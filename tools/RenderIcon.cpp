// Build tool: draws the program's SVG icon at the sizes a window icon is offered in and
// writes them as C++ arrays of pixels. The program then sets its window icon without
// Qt's SVG and image-format plug-ins, which it would otherwise load at start-up, for a
// picture that never changes.
//
//   render_icon ICON.svg OUT.cpp
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128};

bool Drawn(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: render_icon ICON.svg OUT.cpp\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QIcon icon(QString::fromLocal8Bit(argv[1]));
  QFile file(QString::fromLocal8Bit(argv[2]));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "render_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  QTextStream out(&file);
  out << "// Written by render_icon from the program's SVG icon.\n"
         "#include \"ui/WindowIcon.h\"\n\nnamespace velm {\nnamespace {\n";
  for (const int size : kSizes) {
    const QImage image =
        icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != QSize(size, size) || !Drawn(image)) {
      std::fprintf(stderr,
                   "render_icon: could not draw %s at %d px: is Qt's SVG plug-in (libqt6svg6) "
                   "installed?\n",
                   argv[1], size);
      return 1;
    }
    out << "const std::uint32_t kIcon" << size << "[] = {";
    for (int y = 0; y < size; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      out << "\n   ";
      for (int x = 0; x < size; ++x) out << " 0x" << QString::number(line[x], 16) << "u,";
    }
    out << "\n};\n";
  }
  out << "}  // namespace\n\nstd::vector<vcl::TIconImage> WindowIcon() {\n  return {";
  for (const int size : kSizes) out << "{" << size << ", kIcon" << size << "}, ";
  out << "};\n}\n\n}  // namespace velm\n";
  return file.error() == QFile::NoError ? 0 : 1;
}
