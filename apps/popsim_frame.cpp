// SPDX-License-Identifier: MIT
#include "apps/editions.h"
#include "apps/program_main.h"

int main(int argc, char** argv) {
    // The step does nothing here, so there is nothing to run in batch or to
    // analyse, and the model is not linked in.
    static constexpr apps::Program program{
        .name = "popsim-frame",
        .edition = &apps::frame_edition,
    };
    return apps::program_main(program, argc, argv);
}
