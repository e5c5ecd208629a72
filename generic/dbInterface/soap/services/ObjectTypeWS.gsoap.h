// ObjectTypeWS: filled in below.
