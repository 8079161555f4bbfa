-- Players, their sessions and friends; score reports with their replays, the verification
-- queue, the best scores per board and period with per-score player counts for ranks;
-- achievements and saved games.

CREATE TABLE players (
  id bigserial PRIMARY KEY,
  public_id text NOT NULL UNIQUE,            -- 32 hex digits: what others and the seeds see
  device_secret_sha256 bytea NOT NULL UNIQUE,
  name text NOT NULL,
  friend_code text NOT NULL UNIQUE,
  created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE sessions (
  token_sha256 bytea PRIMARY KEY,
  player_id bigint NOT NULL REFERENCES players (id),
  expires_at timestamptz NOT NULL,
  rate_minute timestamptz NOT NULL DEFAULT 'epoch',
  rate_count integer NOT NULL DEFAULT 0
);
CREATE INDEX sessions_player ON sessions (player_id);

-- Both directions are stored, so a player's friends are one index range.
CREATE TABLE friends (
  player_id bigint NOT NULL REFERENCES players (id),
  friend_id bigint NOT NULL REFERENCES players (id),
  PRIMARY KEY (player_id, friend_id)
);

CREATE TABLE submissions (
  id bigserial PRIMARY KEY,
  player_id bigint NOT NULL REFERENCES players (id),
  board text NOT NULL,
  claimed_score bigint NOT NULL,
  replay bytea NOT NULL,
  replay_sha256 bytea NOT NULL,
  idempotency_key text,
  status text NOT NULL DEFAULT 'queued' CHECK (status IN ('queued', 'accepted', 'refused')),
  reason text,
  message text,
  verified_score bigint,
  run_counter bigint,
  created_at timestamptz NOT NULL DEFAULT now(),
  finished_at timestamptz,
  UNIQUE (player_id, replay_sha256)
);
CREATE UNIQUE INDEX submissions_idempotency ON submissions (player_id, idempotency_key)
  WHERE idempotency_key IS NOT NULL;

-- A job is taken with FOR UPDATE SKIP LOCKED and deleted in the transaction that records
-- the verdict, so a worker that dies leaves it to the next.
CREATE TABLE verification_jobs (
  submission_id bigint PRIMARY KEY REFERENCES submissions (id),
  queued_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX verification_jobs_queued ON verification_jobs (queued_at);

-- The run counters a player's accepted replays used: each counts once.
CREATE TABLE used_run_counters (
  player_id bigint NOT NULL REFERENCES players (id),
  run_counter bigint NOT NULL,
  submission_id bigint NOT NULL REFERENCES submissions (id),
  PRIMARY KEY (player_id, run_counter)
);

-- One row per board, period and player: the best verified score. `period` is 'all', 'week'
-- (starting on Monday, UTC) or 'day' (UTC); `period_start` is 1970-01-01 for 'all'.
CREATE TABLE best_scores (
  board text NOT NULL,
  period text NOT NULL CHECK (period IN ('all', 'week', 'day')),
  period_start date NOT NULL,
  player_id bigint NOT NULL REFERENCES players (id),
  score bigint NOT NULL,
  submission_id bigint NOT NULL,
  achieved_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (board, period, period_start, player_id)
);
CREATE INDEX best_scores_order ON best_scores (board, period, period_start, score DESC, player_id);

-- How many players hold each score on a board and period: a rank is one plus the sum over the
-- higher scores, a range of this table's primary key.
CREATE TABLE score_counts (
  board text NOT NULL,
  period text NOT NULL,
  period_start date NOT NULL,
  score bigint NOT NULL,
  players bigint NOT NULL,
  PRIMARY KEY (board, period, period_start, score)
);

-- Kept by statement-level triggers over the transition tables: one grouped upsert per
-- statement, in key order, so concurrent batches take the count rows in the same order.
CREATE FUNCTION score_counts_apply() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO score_counts AS c (board, period, period_start, score, players)
    SELECT board, period, period_start, score, count(*) FROM new_rows
    GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4
    ON CONFLICT (board, period, period_start, score) DO UPDATE SET players = c.players + excluded.players;
  ELSIF TG_OP = 'UPDATE' THEN
    INSERT INTO score_counts AS c (board, period, period_start, score, players)
    SELECT board, period, period_start, score, sum(d) FROM (
      SELECT board, period, period_start, score, 1 AS d FROM new_rows
      UNION ALL
      SELECT board, period, period_start, score, -1 AS d FROM old_rows) AS changes
    GROUP BY 1, 2, 3, 4 HAVING sum(d) <> 0 ORDER BY 1, 2, 3, 4
    ON CONFLICT (board, period, period_start, score) DO UPDATE SET players = c.players + excluded.players;
  ELSE
    INSERT INTO score_counts AS c (board, period, period_start, score, players)
    SELECT board, period, period_start, score, -count(*) FROM old_rows
    GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4
    ON CONFLICT (board, period, period_start, score) DO UPDATE SET players = c.players + excluded.players;
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER best_scores_counted_insert AFTER INSERT ON best_scores
  REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION score_counts_apply();
CREATE TRIGGER best_scores_counted_update AFTER UPDATE ON best_scores
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION score_counts_apply();
CREATE TRIGGER best_scores_counted_delete AFTER DELETE ON best_scores
  REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION score_counts_apply();

CREATE TABLE player_achievements (
  player_id bigint NOT NULL REFERENCES players (id),
  achievement text NOT NULL,
  revealed boolean NOT NULL DEFAULT false,
  progress double precision NOT NULL DEFAULT 0,
  unlocked_at timestamptz,
  PRIMARY KEY (player_id, achievement)
);

CREATE TABLE saved_games (
  player_id bigint NOT NULL REFERENCES players (id),
  name text NOT NULL,
  version bigint NOT NULL,
  data bytea NOT NULL,
  description text NOT NULL DEFAULT '',
  played_time_ms bigint NOT NULL DEFAULT 0,
  updated_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (player_id, name)
);

-- The first day of the period that `at` falls in (UTC).
CREATE FUNCTION period_start_of(p text, at timestamptz) RETURNS date LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE p
    WHEN 'all' THEN date '1970-01-01'
    WHEN 'week' THEN date_trunc('week', at AT TIME ZONE 'UTC')::date
    ELSE (at AT TIME ZONE 'UTC')::date
  END
$$;
