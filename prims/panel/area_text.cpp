/*
 * Draws one line of text into a panel control's area, converting grid units to pixels and falling
 * back on Arial.
 */
#include "prims/panel/area_text.h"

#include <memory>
#include <string>

#include "platform/codepage.h"

namespace kn {

void DrawAreaText(Gdiplus::Graphics* g, const CAreaValue& a, float x, float y, float zoom,
                  const Gdiplus::Font* font, const DWORD* colour, const CString& text) {
  // An area 2 units high at zoom 10 gives type of 20 - 5 = 15 pixels. The negated test below also
  // turns away a height that is not a number.
  const float em = a.height * zoom - zoom / 2.0f;
  if (g == nullptr || !(em > 0.0f)) return;
  const Gdiplus::RectF layout(a.x * zoom - x, a.y * zoom - y + zoom / 8.0f, a.width * zoom,
                              a.height * zoom - zoom / 8.0f);
  std::unique_ptr<Gdiplus::FontFamily> family;
  int style = Gdiplus::FontStyleRegular;
  if (font != nullptr) {
    family = std::make_unique<Gdiplus::FontFamily>();
    // The style is taken only together with the typeface, so a failed lookup gives regular Arial.
    if (font->GetFamily(family.get()) != Gdiplus::Ok) family.reset();
    else style = font->GetStyle();
  }
  if (!family) family = std::make_unique<Gdiplus::FontFamily>(u"Arial");
  Gdiplus::Font drawFont(family.get(), em, style, Gdiplus::UnitPixel);
  Gdiplus::SolidBrush brush{Gdiplus::Color(colour ? *colour : 0xFF000000u)};
  Gdiplus::StringFormat format(0, 0);
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  const std::u16string wide = Cp1252ToUtf16(text.GetString());
  g->DrawString(wide.c_str(), static_cast<INT>(wide.size()), &drawFont, layout, &format, &brush);
}

}  // namespace kn
