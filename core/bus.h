// CBusData: what an input keeps for the bus forms of the stream passes when
// several links meet at it: one 16-byte sum slot in the section's data block
// for each bus name its sources carry, and the marks of the passes it has
// already served.
#pragma once

#include <cstdint>

#include "platform/collections.h"
#include "platform/cstring.h"

class CBusData {
 public:
  // The offset of the first slot whose name equals bus exactly (names are
  // case-sensitive); 0 when there is none.
  int FindOffset(const CString& bus) const;
  // The section layout that placed the slot of bus (core/section_layout.h):
  // m_nLayout, or 0 when there is no slot of that name.
  std::uint32_t SlotLayout(const CString& bus) const;

  CArrayOf<int> m_offsets;  // parallel to m_names
  CStringArray m_names;
  CString m_sInitBus;
  int m_nInitPassId = -1;
  int m_nAllocPassId = -1;
  // The layout whose allocation pass placed the slots (0: none).
  std::uint32_t m_nLayout = 0;

  // A compile pass of one stage, or an init-sound pass, serves each bus name
  // once: the ids of the passes now served and the names served in them.
  struct PassMark {
    int id = -1;
    CStringArray names;
    // True the first time (id, bus) is seen since the id last changed.
    bool FirstVisit(int passId, const CString& bus);
  };
  PassMark m_compilePass[4];
  PassMark m_initSoundPass;

 private:
  // The index of the first slot named bus, or -1.
  int IndexOf(const CString& bus) const;
};
