// Entry thunk: runs generated 32-bit-style code natively in the 64-bit
// process (see platform/thunks.h for the contract).
//
//   uint32_t kn_run_code(uint32_t code, uint32_t dataBlock, uint32_t counter)
//
// SysV arguments: edi = code, esi = data block, edx = sample counter.

        .intel_syntax noprefix
        .text

        .globl  kn_run_code
        .type   kn_run_code, @function
        .p2align 4
kn_run_code:
        .cfi_startproc
        // Callee-saved registers of the SysV ABI; generated code may change
        // any of them (it keeps only what its own frame pushes).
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
        ret
        .cfi_endproc
        .size   kn_run_code, .-kn_run_code

        .section .rodata
        .p2align 1
        // 53-bit precision, round to nearest, all exceptions masked.
kn_generated_x87_cw:
        .short  0x027F

        .section .note.GNU-stack,"",@progbits
