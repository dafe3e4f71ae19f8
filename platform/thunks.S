// Entry thunk: runs generated 32-bit-style code natively in the 64-bit
// process (see platform/thunks.h for the contract).
//
//   uint32_t kn_run_code(uint32_t code, uint32_t dataBlock, uint32_t counter)
//
// SysV arguments: edi = code, esi = data block, edx = sample counter.

        .intel_syntax noprefix

        // The callee-saved registers of the SysV ABI, with their unwind
        // notes: generated code may change any of them (it keeps only what
        // its own frame pushes). 56 bytes of frame after the return address.
        .macro SAVE_CALLEE_SAVED
        push    rbp
        .cfi_def_cfa_offset 16
        .cfi_offset rbp, -16
        push    rbx
        .cfi_def_cfa_offset 24
        .cfi_offset rbx, -24
        push    r12
        .cfi_def_cfa_offset 32
        .cfi_offset r12, -32
        push    r13
        .cfi_def_cfa_offset 40
        .cfi_offset r13, -40
        push    r14
        .cfi_def_cfa_offset 48
        .cfi_offset r14, -48
        push    r15
        .cfi_def_cfa_offset 56
        .cfi_offset r15, -56
        .endm

        .macro RESTORE_CALLEE_SAVED
        pop     r15
        .cfi_def_cfa_offset 48
        pop     r14
        .cfi_def_cfa_offset 40
        pop     r13
        .cfi_def_cfa_offset 32
        pop     r12
        .cfi_def_cfa_offset 24
        pop     rbx
        .cfi_def_cfa_offset 16
        pop     rbp
        .cfi_def_cfa_offset 8
        .endm

        // The frame of the block entries: the callee-saved registers, 24
        // bytes of their own with the caller's x87 control word at [rsp]
        // (rsp 16-byte aligned), and the generated code's word loaded; and
        // back to the caller with its word.
        .macro ENTER_BLOCK
        SAVE_CALLEE_SAVED
        sub     rsp, 24
        .cfi_def_cfa_offset 80
        fnstcw  word ptr [rsp]
        fldcw   word ptr [rip + kn_generated_x87_cw]
        .endm

        .macro LEAVE_BLOCK
        fldcw   word ptr [rsp]
        add     rsp, 24
        .cfi_def_cfa_offset 56
        RESTORE_CALLEE_SAVED
        ret
        .endm

        .text

        .globl  kn_run_code
        .type   kn_run_code, @function
        .p2align 4
kn_run_code:
        .cfi_startproc
        SAVE_CALLEE_SAVED
        // One slot for the caller's x87 control word; it also leaves rsp
        // 16-byte aligned at the call below. (Switching the word only when
        // it differs was tried: no measurable gain.)
        sub     rsp, 8
        .cfi_def_cfa_offset 64
        fnstcw  word ptr [rsp]
        fldcw   word ptr [rip + kn_generated_x87_cw]
        mov     eax, edi            // code address, zero-extended
        mov     edi, esi            // edi = data block
        mov     ecx, edx            // ecx = sample counter
        call    rax
        // The caller's precision and rounding again, whatever the code did
        // with the word.
        fldcw   word ptr [rsp]
        add     rsp, 8
        .cfi_def_cfa_offset 56
        RESTORE_CALLEE_SAVED
        ret
        .cfi_endproc
        .size   kn_run_code, .-kn_run_code

        // Frame loop: runs the routine once per sample frame, as RunCode
        // would frame by frame, and copies each value cell's float into its
        // channel after every frame (see platform/thunks.h).
        //
        //   void kn_run_frames(uint32_t code, uint32_t dataBlock,
        //                      uint32_t counter, uint32_t frames,
        //                      const kn::FrameCopy* copies, uint32_t copyCount)
        //
        // SysV arguments: edi, esi, edx, ecx, r8, r9d. The loop's state lives
        // in r12-r15 and in the frame: generated code has no form that names
        // r8-r15, and the C++ its out-calls reach keeps r12-r15.
        .globl  kn_run_frames
        .type   kn_run_frames, @function
        .p2align 4
kn_run_frames:
        .cfi_startproc
        // [rsp]: the caller's control word; [rsp+2]: the word a frame left;
        // [rsp+4]: data block; [rsp+8]: frames; [rsp+12]: copy count.
        // rsp stays 16-byte aligned at the calls.
        ENTER_BLOCK
        mov     dword ptr [rsp + 4], esi
        mov     dword ptr [rsp + 8], ecx
        mov     dword ptr [rsp + 12], r9d
        mov     r12d, edi           // code address
        mov     r13d, edx           // counter of frame 0
        xor     r14d, r14d          // frame index
        mov     r15, r8             // copies
        test    ecx, ecx
        jz      .Lframes_done
.Lframe:
        mov     eax, r12d
        mov     edi, dword ptr [rsp + 4]
        lea     ecx, [r13 + r14]    // counter + i, wrapping as 32 bits
        call    rax
        mov     ecx, dword ptr [rsp + 12]
        mov     rdx, r15
        test    ecx, ecx
        jz      .Lcopies_done
.Lcopy:
        mov     rax, qword ptr [rdx]
        mov     eax, dword ptr [rax]
        mov     r8, qword ptr [rdx + 8]
        mov     dword ptr [r8 + r14 * 4], eax
        add     rdx, 16
        dec     ecx
        jnz     .Lcopy
.Lcopies_done:
        // Every frame starts with the generated code's control word, as a
        // call through RunCode does; it is loaded again only when a frame
        // changed it.
        fnstcw  word ptr [rsp + 2]
        cmp     word ptr [rsp + 2], 0x027F
        je      .Lword_kept
        fldcw   word ptr [rip + kn_generated_x87_cw]
.Lword_kept:
        inc     r14d
        cmp     r14d, dword ptr [rsp + 8]
        jb      .Lframe
.Lframes_done:
        LEAVE_BLOCK
        .cfi_endproc
        .size   kn_run_frames, .-kn_run_frames

        // Frame routine: runs a routine that loops over a block's frames
        // itself (see platform/thunks.h) with the state it expects.
        //
        //   void kn_run_block(uint32_t routine, uint32_t dataBlock,
        //                     uint32_t counter, uint32_t frames,
        //                     float* const* destinations)
        //
        // SysV arguments: edi, esi, edx, ecx, r8. The routine finds the data
        // block in r14, the counter of frame 0 in r13, the frame index
        // (from 0) in r12, the destinations in r15 and the frame count at
        // [rsp + 16]; it may change r12 to r15 (generated code of the
        // language never names them) and leaves the stack as it found it.
        .globl  kn_run_block
        .type   kn_run_block, @function
        .p2align 4
kn_run_block:
        .cfi_startproc
        // [rsp]: the caller's control word; [rsp+8]: frames.
        ENTER_BLOCK
        mov     dword ptr [rsp + 8], ecx
        mov     r14d, esi           // data block, zero-extended
        mov     r13d, edx           // counter of frame 0
        xor     r12d, r12d          // frame index
        mov     r15, r8             // destinations
        test    ecx, ecx
        jz      .Lblock_done
        mov     eax, edi
        call    rax
.Lblock_done:
        LEAVE_BLOCK
        .cfi_endproc
        .size   kn_run_block, .-kn_run_block

        .section .rodata
        .p2align 1
        // 53-bit precision, round to nearest, all exceptions masked.
kn_generated_x87_cw:
        .short  0x027F

        .section .note.GNU-stack,"",@progbits
