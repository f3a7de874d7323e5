// Runs inside the program's module before main: the file system the program sees.
//
//   /fractais   the pictures and julia.dem, preloaded with the program; the program's
//               own path is /fractais/fractais (as /proc/self/exe), so it finds them
//               beside itself as it does on a desktop
//   /dados      the current folder: the data files, kept in the browser's IndexedDB
//               (read in whole here; the page saves and merges them file by file)
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  FS.mkdir('/dados');
  FS.mount(IDBFS, {}, '/dados');
  FS.chdir('/dados');
  FS.symlink('/fractais/fractais', '/proc/self/exe');
  addRunDependency('fractais-store');
  FS.syncfs(true, function(err) {
    if (err) console.warn('fractais: the stored files could not be read:', err);
    removeRunDependency('fractais-store');
    Module.fractaisPage.storeReady();
  });
});

// For the page: the file system, and the store's database (callback(err, db)), whose
// object store IDBFS.DB_STORE_NAME holds each file under its path as IDBFS keeps it
// ({timestamp, mode, contents}).
Module.fractaisFS = function() { return FS; };
Module.fractaisStore = function(callback) { IDBFS.getDB('/dados', callback); };
Module.fractaisStoreName = function() { return IDBFS.DB_STORE_NAME; };
