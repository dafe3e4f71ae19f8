// A section compiled in place, after edits and earlier compiles, against a
// fresh compile of the same design: the design's module saved to the module
// stream (after the engine's bitmaps), loaded into a fresh offline runner as
// the program loads a design, wired to the same channels of the output, and
// compiled once there. The two agree on each data block's size (the output's
// section and every Poly to Mono's voice layout) and on the data operands
// each routine addresses (asm/data_operands.h), in order.
//
// For the tests and the design fuzz target (no test framework here): the
// answer is a text, empty when they agree.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "asm/data_operands.h"
#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/inst_container.h"
#include "core/link.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "devices/section_driver.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/code_buffer.h"
#include "platform/file.h"
#include "stream/poly_to_mono.h"

namespace kn::test {

// One section's block size and the operands of its routines.
struct SectionLayoutRecord {
  std::string name;
  int blockSize = 0;
  std::vector<DataOperand> main, init;
};

inline std::vector<DataOperand> RoutineOperands(const CodeBuffer& buffer, int length) {
  std::vector<DataOperand> operands;
  if (length > 0) CheckDataOperands(buffer.Data(), length, 0x7FFFFFFF, &operands);
  return operands;
}

// The output's section, then every Poly to Mono of the design in the order
// of a walk through its modules (each module's children in turn).
inline std::vector<SectionLayoutRecord> SectionLayouts(OfflineRunner& runner, CInstContainer* design) {
  std::vector<SectionLayoutRecord> records;
  const SectionDriver& driver = runner.Driver();
  records.push_back({"the output's section", driver.GetDataSize(),
                     RoutineOperands(driver.MainBuffer(), driver.GetCodeLength()),
                     RoutineOperands(driver.InitBuffer(), driver.GetInitCodeLength())});
  std::function<void(CInstContainer*, const std::string&)> walk = [&](CInstContainer* module,
                                                                       const std::string& path) {
    for (int i = 0; module->m_pContents && i < module->m_pContents->GetChildCount(); ++i) {
      CInst* child = module->m_pContents->GetChild(i);
      const std::string place = path + "/" + std::to_string(i);
      if (auto* poly = dynamic_cast<CInstPolyToMono*>(child)) {
        records.push_back({"the voice section of the Poly to Mono at " + place, poly->DataSize(),
                           RoutineOperands(poly->VoiceRoutine(), poly->VoiceRoutineLength()),
                           RoutineOperands(poly->VoiceInitRoutine(), poly->VoiceInitRoutineLength())});
      }
      if (child->IsModule()) walk(static_cast<CInstContainer*>(child), place);
    }
  };
  walk(design, "");
  return records;
}

inline std::string DescribeOperands(const std::vector<DataOperand>& operands) {
  std::string text;
  for (const DataOperand& o : operands) {
    text += " " + std::to_string(o.offset) + (o.indexed ? "[]" : "") + ":" + std::to_string(o.size);
  }
  return text.empty() ? " (none)" : text;
}

// What differs between two sets of records; empty when they agree.
inline std::string LayoutDifference(const std::vector<SectionLayoutRecord>& inPlace,
                                    const std::vector<SectionLayoutRecord>& fresh) {
  if (inPlace.size() != fresh.size()) {
    return std::to_string(inPlace.size()) + " sections in place, " + std::to_string(fresh.size()) + " fresh";
  }
  auto same = [](const std::vector<DataOperand>& a, const std::vector<DataOperand>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].offset != b[i].offset || a[i].size != b[i].size || a[i].indexed != b[i].indexed) return false;
    }
    return true;
  };
  std::string text;
  for (std::size_t i = 0; i < inPlace.size(); ++i) {
    const SectionLayoutRecord& a = inPlace[i];
    const SectionLayoutRecord& b = fresh[i];
    if (a.blockSize != b.blockSize) {
      text += a.name + ": a block of " + std::to_string(a.blockSize) + " bytes, fresh " +
              std::to_string(b.blockSize) + "\n";
    }
    for (const auto& [name, x, y] : {std::tuple{"main", &a.main, &b.main}, std::tuple{"init", &a.init, &b.init}}) {
      if (!same(*x, *y)) {
        text += a.name + ": the " + name + " routine addresses" + DescribeOperands(*x) + "; fresh" +
                DescribeOperands(*y) + "\n";
      }
    }
  }
  return text;
}

// The difference between the runner's sections as they are and those of
// a fresh compile of `design` (a module of the runner's top container whose
// outputs feed the output's channels). A design that cannot be saved or
// loaded back answers nothing: there is no fresh compile to compare with.
// All under the audio lock (and so the design lock): the design's threads
// see neither the save nor the records half made.
inline std::string FreshCompileDifference(OfflineRunner& runner, CInstCustom* design) {
  const AudioLock lock;
  std::vector<BYTE> bytes;
  try {
    CMemFile file(1024);
    {
      CArchive ar(&file, CArchive::store);
      runner.Synth().m_bitmapStore.Save(ar);
      design->SaveBin(ar);
    }
    bytes.assign(file.Data(), file.Data() + file.GetLength());
  } catch (const std::exception&) {
    return {};
  }
  // The design's outputs that feed the channels, in the order linked, each
  // named by the place among the design's children of the module output
  // component behind it: a load orders a module's outputs by their
  // components' places, where an edit that adds one without arranging the
  // module's connectors leaves them in the order made, so the same index
  // may name another output of the copy.
  std::vector<std::pair<int, int>> wiring;
  const CInstCustomContents& top = *runner.Root()->m_pContents;
  for (int i = 0; i < top.GetLinkCount(); ++i) {
    const CLink* link = top.GetLink(i);
    if (link->m_pStart && link->m_pEnd && link->m_pStart->m_pOwner == design &&
        link->m_pEnd->m_pOwner == runner.Output()) {
      const int output = link->m_pStart->m_outIndex;
      if (output < 0 || output >= static_cast<int>(design->m_outComps.size())) continue;
      const CInst* behind = design->m_outComps[static_cast<std::size_t>(output)];
      for (int child = 0; child < design->m_pContents->GetChildCount(); ++child) {
        if (design->m_pContents->GetChild(child) == behind) wiring.emplace_back(child, link->m_pEnd->m_inIndex);
      }
    }
  }

  OfflineRunner fresh(runner.Output()->GetInputCount());
  CSynth& synth = fresh.Synth();
  auto* copy = new CInstCustom(&synth, fresh.Root(), nullptr, 10, 10);
  ++synth.m_nBusy;
  synth.m_bNoRecompile = 1;
  try {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    synth.m_bitmapStore.Load(ar);
    WORD type = 0;
    ar >> type;
    copy->LoadBin(ar, CSynth::GetSchematicVersion());
  } catch (const std::exception&) {
    delete copy;
    --synth.m_nBusy;
    return {};
  }
  fresh.Root()->m_pContents->AddChild(copy);
  for (const auto& [child, channel] : wiring) {
    if (child >= copy->m_pContents->GetChildCount()) continue;
    if (CInstOutput* output = copy->FindOuterOutput(copy->m_pContents->GetChild(child))) {
      fresh.LinkToChannel(copy, output->m_outIndex, channel);
    }
  }
  synth.RelinkWireless();
  copy->InitAfterLoad();
  synth.RelinkWireless();
  synth.m_bNoRecompile = 0;
  fresh.Compile();
  --synth.m_nBusy;
  return LayoutDifference(SectionLayouts(runner, design), SectionLayouts(fresh, copy));
}

}  // namespace kn::test
