#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Batch shards run apart and put together: four shards of a batch run, on
# GNU parallel or as a Slurm job array on a one-node cluster started here,
# must concatenate to the single run's CSV byte for byte, and --summarise
# over them, given in any order, must write the single run's summary and risk
# curve.
#
#   shards_test.sh parallel|slurm POPSIM FIXTURE
#
# Exits 77 (skipped) where the runner is not installed, or, for Slurm, when
# not root: its daemons run jobs as any user.
set -euo pipefail

runner=$1
popsim=$2
fixture=$3

skip() {
    echo "skipped: $*"
    exit 77
}
case "$runner" in
parallel)
    command -v parallel > /dev/null || skip "GNU parallel is not installed"
    ;;
slurm)
    for tool in munged slurmctld slurmd sbatch squeue scontrol sinfo; do
        command -v "$tool" > /dev/null || skip "$tool is not installed (slurm-wlm, munge)"
    done
    [ "$(id -u)" -eq 0 ] || skip "a one-node Slurm cluster needs root"
    ;;
esac
shards=4
per_shard=3
options=(-g 60 -s 11)

work=$(mktemp -d)
cleanup() {
    if [ "$runner" = slurm ]; then
        "$(dirname "$0")/slurm_cluster.sh" stop "$work/cluster" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

"$popsim" --batch "$fixture" "${options[@]}" -r $((shards * per_shard)) -j 1 \
    > "$work/single.csv" 2> "$work/single.txt"
"$popsim" --risk "$fixture" "${options[@]}" -r $((shards * per_shard)) --threshold 50 -j 1 \
    > "$work/single-risk.tsv" 2> "$work/single-risk.txt"

# One shard: its first replicate, and the header only in the first one.
cat > "$work/shard.sh" <<SHARD
#!/bin/sh
set -e
shard=\$1
header=--no-header
[ "\$shard" -eq 0 ] && header=
exec "$popsim" --batch "$fixture" ${options[*]} -r $per_shard -j 1 \\
    --first-replicate \$((shard * $per_shard)) \$header > "$work/shard-\$shard.csv" 2>/dev/null
SHARD
chmod +x "$work/shard.sh"

case "$runner" in
parallel)
    parallel --halt now,fail=1 "$work/shard.sh" ::: $(seq 0 $((shards - 1)))
    ;;
slurm)
    mkdir "$work/cluster"
    export SLURM_CONF
    SLURM_CONF=$("$(dirname "$0")/slurm_cluster.sh" start "$work/cluster" "$shards")
    printf '#!/bin/sh\nexec "%s" "$SLURM_ARRAY_TASK_ID"\n' "$work/shard.sh" > "$work/array.sh"
    chmod +x "$work/array.sh"
    job=$(sbatch --parsable --array=0-$((shards - 1)) -o "$work/array-%a.out" "$work/array.sh")
    # sbatch --wait polls ever more slowly; asking the queue is quicker.
    for _ in $(seq 600); do
        squeue -h -j "$job" 2>/dev/null | grep -q . || break
        sleep 0.2
    done
    failed=$(scontrol show job "$job" 2>/dev/null | grep -c 'ExitCode=[1-9]' || true)
    if [ "$failed" -ne 0 ]; then
        echo "FAILED: $failed array tasks failed" >&2
        cat "$work"/array-*.out >&2 || true
        exit 1
    fi
    ;;
*)
    echo "unknown runner $runner" >&2
    exit 2
    ;;
esac

status=0
parts=()
for shard in $(seq 0 $((shards - 1))); do
    parts+=("$work/shard-$shard.csv")
done
if ! cmp "$work/single.csv" <(cat "${parts[@]}"); then
    echo "FAILED: the shards put together are not the single run's CSV" >&2
    status=1
fi

# In another order, and once from standard input.
reordered=("$work/shard-2.csv" "$work/shard-0.csv" "$work/shard-3.csv")
"$popsim" --summarise "${options[@]}" "${reordered[@]}" - < "$work/shard-1.csv" \
    > "$work/summary.out" 2> "$work/summary.txt"
if [ -s "$work/summary.out" ] || ! cmp "$work/single.txt" "$work/summary.txt"; then
    echo "FAILED: the summary of the shards is not the single run's" >&2
    diff "$work/single.txt" "$work/summary.txt" >&2 || true
    status=1
fi
"$popsim" --summarise "${options[@]}" --threshold 50 "${reordered[@]}" - \
    < "$work/shard-1.csv" > "$work/risk.tsv" 2> "$work/risk.txt"
if ! cmp "$work/single-risk.tsv" "$work/risk.tsv" || ! cmp "$work/single-risk.txt" "$work/risk.txt"; then
    echo "FAILED: the risk curve of the shards is not the single run's" >&2
    diff "$work/single-risk.tsv" "$work/risk.tsv" >&2 || true
    status=1
fi
[ "$status" -eq 0 ] && echo "the $shards shards on $runner give the single run's CSV, summary and risk curve"
exit "$status"
