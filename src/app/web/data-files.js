// Linked ahead of the game's own JavaScript (--pre-js): the files the game reads at start (its
// fonts, at the paths the desktop has them) come in one file, chess3d.data (make-data.py writes
// it: a line of JSON naming each file and its size, then their bytes), and are written into the
// runtime's file system before main. The download starts as this script runs (the page has
// already asked for it, <link rel=preload>, so this is the same request); the game waits for it.
// A data file that cannot be had stops the game with the reason on the page's card.
var chess3dDataFile = fetch('chess3d.data').then(function (response) {
  if (!response.ok) throw new Error('HTTP ' + response.status);
  return response.arrayBuffer();
});
chess3dDataFile.catch(function () {}); // told below, once the game waits for it
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  addRunDependency('chess3d.data');
  chess3dDataFile.then(function (buffer) {
    var bytes = new Uint8Array(buffer);
    var end = bytes.indexOf(10);
    var files = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end)));
    var at = end + 1;
    files.forEach(function (file) {
      var path = file[0], size = file[1];
      if (at + size > bytes.length) throw new Error(path + ' is cut short');
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(at, at + size));
      at += size;
    });
    removeRunDependency('chess3d.data');
  }).catch(function (error) {
    abort('the game\'s data (chess3d.data) could not be read: ' + error);
  });
});
