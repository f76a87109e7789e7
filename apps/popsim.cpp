#include "apps/editions.h"
#include "apps/entry.h"

int main() {
    return apps::run_entry(apps::popsim_edition());
}
