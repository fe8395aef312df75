// The scripted port for tests (placeholder until it lands).
