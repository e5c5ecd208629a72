#pragma once
// Whether the object-retrieval service's last prefetch fetched every batch it
// asked for. A batch whose exchange ended in a fault, or whose reply was
// refused (either shown once), is filed as
// nothing, and prefetch stops there: its objects must not be read as objects
// without values.

bool dtpLastPrefetchFetched();
