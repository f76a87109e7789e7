#include "apps/analysis_run.h"
#include "apps/batch_run.h"
#include "apps/editions.h"
#include "apps/launch.h"

int main(int argc, char** argv) {
    static constexpr apps::Program program{
        .name = "popsim",
        .edition = &apps::popsim_edition,
        .batch = &apps::run_batch,
        .analyse = &apps::run_analysis,
    };
    return apps::launch(program, argc, argv);
}
