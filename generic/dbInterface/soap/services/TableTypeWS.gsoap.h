// TableTypeWS: filled in below.
