// Prints the component catalogue as text, one line per entry:
//   type "name" [tags] WxH in: index:kind:"name" ... out: index:kind:"name" ...
// Kinds are printed by name, or by code when the kind has none.
// With --detail each line also carries the body form, the rectangle, the
// connector positions and captions, and the drawing elements.
#include <cstdio>
#include <cstring>
#include <string>

#include "catalogue/catalogue_rows.h"

namespace {

// Falls back to the decimal code when the kind's name is null or empty, so the field is never
// blank. The result owns its text, and callers use its c_str() only within the same printf call.
std::string KindText(int code) {
  const char* name = kn::ConnKindName(code);
  if (name == nullptr || *name == '\0') return std::to_string(code);
  return name;
}

// Zero-padded to eight hex digits, so 0x00000010 prints as #00000010 and the columns keep their
// width.
void PrintColour(kn::Argb c) {
  std::printf("#%08X", static_cast<unsigned>(c));
}

// The label is printed even for an empty list, and numbering restarts at 0 on each call, so inputs
// and outputs are indexed separately.
void PrintConnectors(const char* label, std::span<const kn::ConnectorRow> connectors,
                     bool detail) {
  std::printf(" %s:", label);
  int index = 0;
  for (const kn::ConnectorRow& c : connectors) {
    std::printf(" %d:%s:\"%s\"", index++, KindText(c.kind).c_str(), c.name);
    if (!detail) continue;
    std::printf("@(%g,%g)", c.x, c.y);
    if (c.caption != nullptr) std::printf("[\"%s\" %g]", c.caption, c.captionWidth);
    if (c.acceptedKind != kKindNone) std::printf("+%s", KindText(c.acceptedKind).c_str());
  }
}

// The size field is read by kind: after the slash for Text, as the w value for Line, and not at
// all for the others. Text and NamedArea pass their text straight to %s, so it must not be null.
void PrintElement(const kn::ElementRow& e) {
  using kn::ElementKind;
  switch (e.kind) {
    case ElementKind::Fill: std::printf(" fill"); break;
    case ElementKind::RoundRect: std::printf(" roundrect"); break;
    case ElementKind::Line: std::printf(" line"); break;
    case ElementKind::Circle: std::printf(" circle"); break;
    case ElementKind::Text: std::printf(" text\"%s\"/%g", e.text, e.size); break;
    case ElementKind::NamedArea: std::printf(" area\"%s\"", e.text); break;
  }
  std::printf("(%g,%g,%g,%g)", e.x, e.y, e.w, e.h);
  // A named area ends after its rectangle; no colour is printed for it.
  if (e.kind == ElementKind::NamedArea) return;
  std::printf(" ");
  PrintColour(e.colour);
  if (e.kind == ElementKind::Line) std::printf(" w%g", e.size);
  if (e.kind == ElementKind::Text) {
    std::printf(" on ");
    PrintColour(e.background);
    if (!e.roundRight) std::printf(" left-rounded");
  }
}

void PrintDetail(const kn::EntryRow& row) {
  std::printf(" form:%s", kn::BodyFormName(row.form));
  if (row.formText != nullptr) std::printf(" text:\"%s\"", row.formText);
  // The colour pair is printed for these two forms only.
  if (row.form == kn::BodyForm::Operator || row.form == kn::BodyForm::FunctionBar) {
    std::printf(" ");
    PrintColour(row.colourA);
    std::printf("/");
    PrintColour(row.colourB);
  }
  std::printf(" rect:(%g,%g,%g,%g)", row.rect.left, row.rect.top, row.rect.width,
              row.rect.height);
}

}  // namespace

int main(int argc, char** argv) {
  const bool detail = argc > 1 && std::strcmp(argv[1], "--detail") == 0;
  // Types start at 1 and the count itself is excluded; a type without a row is skipped and prints
  // no line.
  for (int type = 1; type < kn::kCatalogueTypeCount; ++type) {
    if (const kn::EntryRow* found = kn::FindCatalogueRow(type)) {
      const kn::EntryRow& row = *found;
      std::printf("%d \"%s\" [", row.type, row.name);
      // The comma goes before every tag but the first: tags a and b give [a,b], no tags give [].
      for (int i = 0; i < row.TagCount(); ++i) std::printf(i ? ",%s" : "%s", row.tags[i]);
      std::printf("] %gx%g", row.rect.width, row.rect.height);
      if (detail) PrintDetail(row);
      PrintConnectors("in", row.inputs, detail);
      PrintConnectors("out", row.outputs, detail);
      if (detail && !row.elements.empty()) {
        std::printf(" el:");
        for (const kn::ElementRow& e : row.elements) PrintElement(e);
      }
      std::printf("\n");
    }
  }
  return 0;
}
