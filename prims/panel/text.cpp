/*
 * Draws one string into a scaled area and then passes the draw request on. Area and colour decide
 * whether anything is drawn, while a missing font or format is replaced by a default built for
 * this one call. The text is converted to UTF-16 just before GDI+ draws it.
 */
#include "prims/panel/text.h"

#include <memory>
#include <string>

#include "core/connectors.h"
#include "platform/codepage.h"
#include "prims/panel/shapes.h"

CString CInstDrawText::GetHelpText() {
  return "Draws text on a View. Colour, typeface and other display properties can all be "
         "specified";
}

void CInstDrawText::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                             CInstReference* ref, const Gdiplus::RectF* clip) {
  // Null graphics leaves the area null, and a null area leaves the colour null, so the single test
  // below covers all three.
  CArea* area = g ? ReadArea(id, 1) : nullptr;
  CInstInput* colourIn = InputAt(2);
  const DWORD* colour = area && colourIn ? colourIn->R2L_GetColor(id, 2) : nullptr;
  if (area != nullptr && colour != nullptr) {
    const Gdiplus::RectF layout = kn::panel::PixelRect(area, x, y, zoom);
    Gdiplus::SolidBrush brush{Gdiplus::Color(*colour)};
    CInstInput* textIn = InputAt(3);
    const CString text = textIn ? textIn->R2L_GetString(id, 3, nullptr) : CString();
    CInstInput* fontIn = InputAt(4);
    Gdiplus::Font* font = fontIn ? fontIn->R2L_GetFont(NewEventId(), zoom, 4) : nullptr;
    CInstInput* formatIn = InputAt(5);
    Gdiplus::StringFormat* format =
        formatIn ? formatIn->R2L_GetStringFormat(NewEventId(), 5) : nullptr;
    // These owners sit outside the if block because font borrows their pointer until DrawString
    // returns. A font taken from the input is not deleted here.
    std::unique_ptr<Gdiplus::FontFamily> defaultFamily;
    std::unique_ptr<Gdiplus::Font> defaultFont;
    if (font == nullptr) {
      defaultFamily = std::make_unique<Gdiplus::FontFamily>(u"Arial Black");
      // The size is in pixels, so zoom itself is one grid unit: 8 pixels high at zoom 8.
      defaultFont = std::make_unique<Gdiplus::Font>(defaultFamily.get(), zoom,
                                                    Gdiplus::FontStyleRegular,
                                                    Gdiplus::UnitPixel);
      font = defaultFont.get();
    }
    std::unique_ptr<Gdiplus::StringFormat> defaultFormat;
    if (format == nullptr) {
      defaultFormat = std::make_unique<Gdiplus::StringFormat>(0, 0);
      defaultFormat->SetAlignment(Gdiplus::StringAlignmentCenter);
      defaultFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
      format = defaultFormat.get();
    }
    const std::u16string wide = kn::Cp1252ToUtf16(text.GetString());
    g->DrawString(wide.c_str(), static_cast<INT>(wide.size()), font, layout, format, &brush);
  }
  DrawBelow(id, g, x, y, zoom, ref, clip);
}
