// Authors the built-in control modules with the component classes, writes
// each with the module writer and stores the streams as C++ arrays in the
// file named on the command line.
#include <cstdio>
#include <sstream>
#include <memory>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "modules/builtin_modules.h"
#include "modules/inst_custom.h"
#include "platform/file_writer.h"
#include "prims/panel/builtin_controls.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output .cpp>\n", argv[0]);
    return 2;
  }
  BuildCatalogue();
  kn::RegisterComponentClasses();

  std::ostringstream out;
  out << "// Written by kn_write_builtin_controls (program/) from the\n"
         "// authoring functions of builtin_controls.cpp; do not edit.\n"
         "#include \"prims/panel/builtin_controls.h\"\n\n"
         "namespace kn::panel {\n\nnamespace {\n\n";
  for (const kn::panel::BuiltinControl& control : kn::panel::BuiltinControls()) {
    std::unique_ptr<CInstCustom> module(control.author(nullptr));
    const std::vector<BYTE> blob = kn::MakeBuiltinModuleBlob(module.get());
    out << "// " << control.id << " \"" << control.name << "\"\n";
    out << "constexpr BYTE k" << control.id << "[] = {";
    for (std::size_t i = 0; i < blob.size(); ++i) {
      out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(blob[i]) << ",";
    }
    out << "\n};\n\n";
  }
  out << "}  // namespace\n\n"
         "const std::vector<BuiltinControlBlob>& BuiltinControlBlobs() {\n"
         "  static const std::vector<BuiltinControlBlob> blobs = {\n";
  for (const kn::panel::BuiltinControl& control : kn::panel::BuiltinControls()) {
    out << "      {" << control.id << ", k" << control.id << ", sizeof k" << control.id << "},\n";
  }
  out << "  };\n  return blobs;\n}\n\n}  // namespace kn::panel\n";
  kn::WriteFailure failure;
  if (!kn::ReplaceFile(argv[1], out.str(), &failure)) {
    std::fprintf(stderr, "%s\n", failure.message.c_str());
    return 1;
  }
  return 0;
}
