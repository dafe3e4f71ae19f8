// One walk writing all four stages builds the routines that a walk per
// stage builds: stage 1, 2 and 3 in that order in the main routine and
// stage 0 in the init routine, whatever order the walk wrote them in, and
// each routine's assembly errors in stage order.
#include <gtest/gtest.h>

#include <string>

#include "core/section_code.h"

namespace {

// The bytes of one text, assembled by itself.
std::string Bytes(const char* text) {
  CString buffer;
  int length = 0;
  CStringArray errors;
  kn::SectionErrorScope scope(errors);
  EXPECT_TRUE(kn::AppendSectionCode(&buffer, &length, text)) << text;
  return std::string(buffer.GetString(), static_cast<std::size_t>(length));
}

// The error message of a text that does not assemble.
CString ErrorOf(const char* text) {
  CString buffer;
  int length = 0;
  CStringArray errors;
  kn::SectionErrorScope scope(errors);
  EXPECT_FALSE(kn::AppendSectionCode(&buffer, &length, text));
  return errors.GetSize() == 1 ? errors[0] : CString();
}

std::string Code(const kn::SectionRoutine& routine) {
  return std::string(routine.code.GetString(), static_cast<std::size_t>(routine.length));
}

void Append(const kn::StageOutputs& out, int stage, const char* text) {
  kn::AppendSectionCode(out.buffer[stage], out.position[stage], text);
}

TEST(StageWalkTest, EachRoutineHoldsItsStagesInStageOrder) {
  kn::SectionRoutine main, init;
  // Written as a walk meets two components: each adds to several stages.
  kn::BuildSectionRoutines(main, init, [](const kn::StageOutputs& out) {
    Append(out, 3, "mov eax,3;\n");
    Append(out, 1, "mov eax,1;\n");
    Append(out, 0, "mov eax,0;\n");
    Append(out, 2, "mov eax,2;\n");
    Append(out, 1, "mov eax,11;\n");
    Append(out, 3, "mov eax,33;\n");
  });
  EXPECT_EQ(Code(main), Bytes(kn::kRoutinePrologue) + Bytes("mov eax,1;\nmov eax,11;\n") + Bytes("mov eax,2;\n") +
                            Bytes("mov eax,3;\nmov eax,33;\n") + Bytes(kn::kRoutineEpilogue));
  EXPECT_EQ(Code(init), Bytes(kn::kRoutinePrologue) + Bytes("mov eax,0;\n") + Bytes(kn::kRoutineEpilogue));
  EXPECT_EQ(main.errors.GetSize(), 0);
  EXPECT_EQ(init.errors.GetSize(), 0);
}

TEST(StageWalkTest, ErrorsGoToTheirStagesRoutineInStageOrder) {
  kn::SectionRoutine main, init;
  CStringArray outer;
  {
    kn::SectionErrorScope scope(outer);
    kn::BuildSectionRoutines(main, init, [](const kn::StageOutputs& out) {
      Append(out, 3, "frob3 eax;\n");
      Append(out, 0, "frob0 eax;\n");
      Append(out, 1, "frob1 eax;\n");
      // A routine built inside the walk keeps its own errors.
      CStringArray inner;
      {
        kn::SectionErrorScope nested(inner);
        CString buffer;
        int length = 0;
        kn::AppendSectionCode(&buffer, &length, "frob9 eax;\n");
      }
      EXPECT_EQ(inner.GetSize(), 1);
      Append(out, 2, "frob2 eax;\n");
    });
    kn::AppendSectionCode(&main.code, &main.length, "frob8 eax;\n");  // after the walk: the outer scope's
  }
  ASSERT_NE(ErrorOf("frob1 eax;\n"), ErrorOf("frob3 eax;\n"));  // the messages tell the texts apart
  ASSERT_EQ(main.errors.GetSize(), 3);
  EXPECT_EQ(main.errors[0], ErrorOf("frob1 eax;\n"));
  EXPECT_EQ(main.errors[1], ErrorOf("frob2 eax;\n"));
  EXPECT_EQ(main.errors[2], ErrorOf("frob3 eax;\n"));
  ASSERT_EQ(init.errors.GetSize(), 1);
  EXPECT_EQ(init.errors[0], ErrorOf("frob0 eax;\n"));
  ASSERT_EQ(outer.GetSize(), 1);
  EXPECT_EQ(outer[0], ErrorOf("frob8 eax;\n"));
}

}  // namespace
