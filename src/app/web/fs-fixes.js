// Linked ahead of the game's own JavaScript (--pre-js): a mend to emscripten's file system.
//
// Renaming a file over another leaves the replaced file's node in the file system's name cache,
// behind the renamed one. As long as the new file is there nobody sees it, but once that is
// unlinked the old node is found again: a game saved (written whole and renamed over game.txt)
// and then removed (the game resigned) came back with its old contents. So the node a rename
// replaces leaves the cache with it, as an unlink's node does.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].unshift(function () {
  var rename = FS.rename;
  FS.rename = function (oldPath, newPath) {
    var replaced = null;
    try {
      var parent = FS.lookupPath(newPath, { parent: true }).node;
      replaced = FS.lookupNode(parent, PATH.basename(newPath));
    } catch (e) {
      // Nothing there yet: nothing is replaced.
    }
    var result = rename.apply(this, arguments);
    if (replaced && replaced !== FS.lookupPath(newPath, { follow: false }).node) FS.destroyNode(replaced);
    return result;
  };
});
