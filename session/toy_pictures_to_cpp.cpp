// Writes the toys' pictures on the chooser (make_toy_pictures) as a C++
// source that defines built_toy_pictures(). Run at build time; a toy with no
// picture (a broken demonstration) fails the build. The source is written
// beside OUTPUT first and moved into place whole, so that a failed run leaves
// no half-written source for the next build to take as done.
//   toy-pictures-to-cpp OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <string>

#include "toy_pictures.hpp"

using namespace playkit;
using namespace playkit::session;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: toy-pictures-to-cpp OUTPUT.cpp\n", stderr);
        return 2;
    }
    std::string problems;
    const ToyPictures pictures = make_toy_pictures(problems);
    if (!problems.empty()) {
        std::fprintf(stderr, "toy-pictures-to-cpp: some toys have no picture: %s\n", problems.c_str());
        return 1;
    }
    const std::string output = argv[1];
    const std::string written = output + ".part";
    std::ofstream out(written, std::ios::binary);
    out << "// Made at build time by toy-pictures-to-cpp from the toys' demonstrations.\n"
           "#include \"built_toy_pictures.hpp\"\n\n"
           "#include <cstdint>\n#include <iterator>\n#include <vector>\n\n"
           "namespace playkit::session {\nnamespace {\n\n";
    const std::size_t size = std::size_t(TOY_PICTURE_WIDTH) * TOY_PICTURE_HEIGHT * 3;
    out << "const std::uint8_t PICTURES[" << TOY_COUNT << "][" << size << "] = {\n";
    for (const RgbImage& picture : pictures) {
        if (picture.width != TOY_PICTURE_WIDTH || picture.height != TOY_PICTURE_HEIGHT || picture.rgb.size() != size) {
            std::fprintf(stderr, "toy-pictures-to-cpp: a picture of %dx%d, not %dx%d\n", picture.width, picture.height,
                         TOY_PICTURE_WIDTH, TOY_PICTURE_HEIGHT);
            return 1;
        }
        out << "{";
        for (std::size_t i = 0; i < size; ++i)
            out << unsigned(picture.rgb[i]) << (i % 32 == 31 ? ",\n" : ",");
        out << "},\n";
    }
    out << "};\n\n}  // namespace\n\n"
           "ToyPictures built_toy_pictures()\n{\n"
           "    ToyPictures pictures;\n"
           "    for (std::size_t toy = 0; toy < TOY_COUNT; ++toy)\n"
           "        pictures[toy] = RgbImage{TOY_PICTURE_WIDTH, TOY_PICTURE_HEIGHT,\n"
           "                                 std::vector<std::uint8_t>(std::begin(PICTURES[toy]), "
           "std::end(PICTURES[toy]))};\n"
           "    return pictures;\n}\n\n"
           "}  // namespace playkit::session\n";
    out.close();
    if (!out || std::rename(written.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "toy-pictures-to-cpp: cannot write %s\n", output.c_str());
        std::remove(written.c_str());
        return 1;
    }
    return 0;
}
