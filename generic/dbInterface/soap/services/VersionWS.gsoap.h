// VersionWS: filled in below.
