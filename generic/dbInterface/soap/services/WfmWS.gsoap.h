// WfmWS: filled in below.
