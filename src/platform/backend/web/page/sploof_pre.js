// Runs inside the program's module before main(): the player's folder /data is IndexedDB's
// (read back before the program starts, written back after the program changed a file in it),
// and the log lines the program writes to stderr are kept for the page (Module.logLines).
// Module.savedFiles tells the page (and its tests) how the write-backs stand and reads a file.
Module['logLines'] = Module['logLines'] || [];
Module['printErr'] = function (line) {
  Module['logLines'].push(line);
  console.log(line);
};
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('sploof-data');
  FS.syncfs(true, function (error) {
    if (error) console.error('sploof: the saved files could not be read back: ' + error);
    removeRunDependency('sploof-data');
  });

  // One write-back at a time, after the frame that wrote (the program writes each file whole,
  // through a temporary file renamed into place), and one more when files changed meanwhile.
  var writing = false, again = false, queued = false;
  Module['savedFiles'] = {
    pending: function () { return writing || queued; },
    read: function (name) { return FS.readFile('/data/' + name, { encoding: 'utf8' }); }
  };
  function writeBack() {
    queued = false;
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) console.error('sploof: the saved files could not be written back: ' + error);
      if (again) { again = false; writeBack(); }
    });
  }
  function changed(path) {
    if (path.indexOf('/data/') !== 0 || queued) return;
    queued = true;
    setTimeout(writeBack, 0);
  }
  var rename = FS.rename, unlink = FS.unlink, close = FS.close;
  FS.rename = function (from, to) { rename(from, to); changed(to); };
  FS.unlink = function (path) { unlink(path); changed(path); };
  FS.close = function (stream) {
    var path = stream.path, written = (stream.flags & 3) !== 0;  // opened to write (O_WRONLY, O_RDWR)
    close(stream);
    if (written && path) changed(path);
  };
});
