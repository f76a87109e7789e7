#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A one-node Slurm cluster on this machine, every file of it in DIR, for the
# tests that run batch shards as a job array.
#
#   slurm_cluster.sh start DIR CPUS   starts munged, slurmctld and slurmd and
#                                     waits until the node takes jobs; prints
#                                     the SLURM_CONF to use
#   slurm_cluster.sh stop DIR         stops the three daemons
#
# The ports are chosen from DIR's name, away from the defaults, so that a
# second cluster never meets the first. Needs root (slurmd runs jobs as any
# user), munge and slurm-wlm.
set -euo pipefail

command=$1
dir=$(cd "$2" && pwd)

stop() {
    for pid_file in "$dir"/slurmd.pid "$dir"/slurmctld.pid "$dir"/munged.pid; do
        [ -s "$pid_file" ] || continue
        pid=$(cat "$pid_file")
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    done
}

if [ "$command" = stop ]; then
    stop
    exit 0
fi

cpus=${3:-4}
host=$(hostname -s)
port=$((20000 + $(printf '%s' "$dir" | cksum | cut -d' ' -f1) % 20000))

mkdir -p "$dir/munge" "$dir/state" "$dir/spool"
chmod 0700 "$dir/munge"
head -c 1024 /dev/urandom > "$dir/munge/key"
chmod 0400 "$dir/munge/key"
munged --key-file="$dir/munge/key" --socket="$dir/munge/socket" --pid-file="$dir/munged.pid" \
    --log-file="$dir/munged.log" --seed-file="$dir/munge/seed" -f

cat > "$dir/slurm.conf" <<CONF
ClusterName=popsim-test
SlurmctldHost=$host
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$dir/munge/socket
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SchedulerType=sched/builtin
JobAcctGatherType=jobacct_gather/none
SlurmUser=root
ReturnToService=2
NodeName=$host CPUs=$cpus State=UNKNOWN
PartitionName=main Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF

export SLURM_CONF="$dir/slurm.conf"
if ! slurmctld -f "$SLURM_CONF" || ! slurmd -f "$SLURM_CONF"; then
    stop
    echo "the cluster did not start; its logs are in $dir" >&2
    exit 1
fi
for _ in $(seq 150); do
    if sinfo -h -o '%t' 2>/dev/null | grep -qx idle; then
        echo "$SLURM_CONF"
        exit 0
    fi
    sleep 0.2
done
stop
echo "the node did not come up within 30 s; its logs are in $dir" >&2
exit 1
