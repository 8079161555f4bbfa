-- A replay covers one visit to a course; a visit (one run counter, one seed) may hold several
-- runs. A run is known by its visit's counter and its game overs before it, so each run of a
-- visit counts once, not only the first.
ALTER TABLE used_run_counters ADD COLUMN run_index integer NOT NULL DEFAULT 0;
ALTER TABLE used_run_counters DROP CONSTRAINT used_run_counters_pkey;
ALTER TABLE used_run_counters ADD PRIMARY KEY (player_id, run_counter, run_index);
