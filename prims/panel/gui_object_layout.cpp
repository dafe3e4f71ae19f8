// The layout of a GUI object as a properties panel's item keeps it.
#include "prims/panel/gui_object.h"

kn::GuiLayoutRecord CInstGuiObject::GetLayout() {
  kn::GuiLayoutRecord r;
  r.originX = m_fOriginX;
  r.originY = m_fOriginY;
  r.areaWidth = m_nAreaWidth;
  r.areaHeight = m_nAreaHeight;
  r.viewWidth = m_viewRect.width;
  r.viewHeight = m_viewRect.height;
  return r;
}

void CInstGuiObject::ApplyLayout(const kn::GuiLayoutRecord& record) {
  m_fOriginX = record.originX;
  m_fOriginY = record.originY;
  m_nAreaWidth = record.areaWidth;
  m_nAreaHeight = record.areaHeight;
  if (record.HasViewSize()) {
    m_viewRect.width = record.viewWidth;
    m_viewRect.height = record.viewHeight;
  }
}
