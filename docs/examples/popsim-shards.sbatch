#!/bin/sh
# SPDX-License-Identifier: MIT
# A batch of 10,000 replicates as a Slurm job array of 20 shards of 500:
#   sbatch --array=0-19 docs/examples/popsim-shards.sbatch params.txt
# then, once every task is done:
#   cat shard-*.csv > all.csv   (shard-00 first: it alone has the header)
#   popsim --summarise -g 1000 -s 0 shard-*.csv
#SBATCH --job-name=popsim-shards
#SBATCH --output=shard-%a.log
#SBATCH --cpus-per-task=4
set -e
params=$1
per_shard=500
shard=$SLURM_ARRAY_TASK_ID
header=--no-header
[ "$shard" -eq 0 ] && header=
exec popsim --batch "$params" -g 1000 -s 0 -r "$per_shard" -j "${SLURM_CPUS_PER_TASK:-1}" \
    --first-replicate $((shard * per_shard)) $header > "$(printf 'shard-%02d.csv' "$shard")"
