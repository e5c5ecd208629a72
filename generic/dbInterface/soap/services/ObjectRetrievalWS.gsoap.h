// ObjectRetrievalWS (prefix obj): types and operations.
