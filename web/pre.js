// Runs inside the program's module before main: the file system the program sees.
//
//   /fractais   the pictures and julia.dem, preloaded with the program; the program's
//               own path is /fractais/fractais (as /proc/self/exe), so it finds them
//               beside itself as it does on a desktop
//   /dados      the current folder: the data files, kept in the browser's IndexedDB
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  FS.mkdir('/dados');
  FS.mount(IDBFS, {}, '/dados');
  FS.chdir('/dados');
  FS.symlink('/fractais/fractais', '/proc/self/exe');
  addRunDependency('fractais-store');
  FS.syncfs(true, function(err) {
    if (err) console.warn('fractais: the stored files could not be read:', err);
    watchAborts(IDBFS.dbs['/dados']);
    removeRunDependency('fractais-store');
    Module.fractaisPage.storeReady();
  });
});

// A save whose transaction the browser aborts (the store is full) is never answered by
// IDBFS: the page hears of it here.
function watchAborts(db) {
  if (!db) return;
  var transaction = db.transaction;
  db.transaction = function() {
    var t = transaction.apply(db, arguments);
    t.addEventListener('abort', function() { Module.fractaisPage.storeAborted(t.error); });
    return t;
  };
}

// For the page: the store, and the audio fill.
Module.fractaisFS = function() { return FS; };
