# Judges the soak's run lines ("bot run N: ... nodes N, rss N kB, ..."): neither the live node
# count nor the resident size may keep growing. Usage: awk -v runs=N -f soak_judge.awk runs.txt
#
# Nodes are counted exactly, so none may be live past what the first tenth of the runs reached. The
# resident size settles in steps of a few pages for a while (the allocator's arenas and caches fill
# up) and then stays: its plateau is the most the first half of the runs reached, and the second
# half may pass it by no more than a step or two. A leak of a kilobyte a run over 1,000 runs is
# 500 kB past it; a short soak sees only a large leak.
BEGIN { slackKb = 64 }
/^bot run / {
  n++
  for (i = 1; i <= NF; i++) {
    if ($i == "nodes") nodes[n] = $(i + 1) + 0
    if ($i == "rss") rss[n] = $(i + 1) + 0
  }
  step = runs / 10 > 1 ? int(runs / 10) : 1
  if (n % step == 0) printf "run %5d: nodes %4d, rss %7d kB\n", n, nodes[n], rss[n]
}
END {
  if (n != runs) { printf "soak: %d runs of %d finished\n", n, runs; exit 1 }
  warm = runs / 10 > 1 ? int(runs / 10) : 1
  half = runs / 2 > 1 ? int(runs / 2) : 1
  warmNodes = 0; lateNodes = 0; plateauRss = 0; lateRss = 0
  for (i = 1; i <= n; i++) {
    if (i <= warm) { if (nodes[i] > warmNodes) warmNodes = nodes[i] } else if (nodes[i] > lateNodes) lateNodes = nodes[i]
    if (i <= half) { if (rss[i] > plateauRss) plateauRss = rss[i] } else if (rss[i] > lateRss) lateRss = rss[i]
  }
  printf "soak: %d runs; nodes at most %d in the first tenth, %d later; resident size at most %d kB in the first half, %d kB in the second\n", n, warmNodes, lateNodes, plateauRss, lateRss
  failed = 0
  if (lateNodes > warmNodes) { printf "soak: the live nodes grew past the first tenth of the runs (%d to %d)\n", warmNodes, lateNodes; failed = 1 }
  if (lateRss > plateauRss + slackKb) { printf "soak: the resident size grew %d kB past its plateau (more than %d kB)\n", lateRss - plateauRss, slackKb; failed = 1 }
  exit failed
}
