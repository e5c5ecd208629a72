// ObjectWriteWS: filled in below.
