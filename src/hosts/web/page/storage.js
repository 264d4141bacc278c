// The program folder kept in the browser's IndexedDB and shared by every page
// of the machine open at once. Each page keeps the folder in memory and brings
// it and the storage up to date with each other file by file: what this page
// changed goes out, what another page changed comes in, and nothing is removed
// or replaced because this page never knew of it. When two pages changed one
// file, the later change wins; a file removed on one side and changed on the
// other is kept.
//
// Each bringing up to date is one read-write transaction, which the browser
// runs one at a time across pages, so two pages never decide from the same
// stale picture of the storage. The storage's format (a database named after
// the folder, one entry a path with its time, mode and bytes) is the one the
// machine's earlier pages wrote, so their folders are read as they are.

var TundrixStorage = (function () {
  'use strict';

  var databaseVersion = 21;
  var storeName = 'FILE_DATA';

  // What bringing up to date does with each path, from the times
  // (milliseconds) of its entries in the page's folder (`local`), in the
  // storage (`remote`), and as the two last agreed (`known`): copied out
  // (`push`) or in (`pull`), removed from the storage or from the page, or
  // only noted as agreed.
  function plan(local, remote, known) {
    var steps = { push: [], pull: [], removeRemote: [], removeLocal: [], agreed: [] };
    var paths = new Set(Object.keys(local).concat(Object.keys(remote), Object.keys(known)));
    paths.forEach(function (path) {
      var mine = local[path];
      var theirs = remote[path];
      var agreed = known[path];
      var changedHere = mine !== agreed;
      var changedThere = theirs !== agreed;
      if (!changedHere && !changedThere) return;
      if (mine === theirs) {
        steps.agreed.push(path);
      } else if (!changedThere) {
        (mine === undefined ? steps.removeRemote : steps.push).push(path);
      } else if (!changedHere) {
        (theirs === undefined ? steps.removeLocal : steps.pull).push(path);
      } else if (mine === undefined || (theirs !== undefined && theirs > mine)) {
        steps.pull.push(path);
      } else {
        steps.push.push(path);
      }
    });
    // Folders before the files in them; files before the folders that held them.
    steps.push.sort();
    steps.pull.sort();
    steps.removeRemote.sort().reverse();
    steps.removeLocal.sort().reverse();
    return steps;
  }

  // ---------------------------------------------------------------- the page's folder

  // Every folder and file under `root` (not `root` itself), with its time.
  function localTimes(root) {
    var times = {};
    var folders = [root];
    while (folders.length > 0) {
      var folder = folders.pop();
      var names;
      try {
        names = FS.readdir(folder);
      } catch (error) {
        continue;
      }
      names.forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = folder + '/' + name;
        var stat = FS.stat(path);
        times[path] = stat.mtime.getTime();
        if (FS.isDir(stat.mode)) folders.push(path);
      });
    }
    return times;
  }

  function localTime(path) {
    try {
      return FS.stat(path).mtime.getTime();
    } catch (error) {
      return undefined;
    }
  }

  function localEntry(path) {
    var stat = FS.stat(path);
    var entry = { timestamp: stat.mtime, mode: stat.mode };
    if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
    return entry;
  }

  function writeLocal(path, entry) {
    if (FS.isDir(entry.mode)) {
      FS.mkdirTree(path);
    } else {
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, entry.contents);
    }
    FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
  }

  function removeLocal(path) {
    var stat = FS.stat(path);
    if (FS.isDir(stat.mode)) {
      FS.rmdir(path);  // only when empty: what is in it stays
    } else {
      FS.unlink(path);
    }
  }

  // ---------------------------------------------------------------- the storage

  function openDatabase(name, callback) {
    var request;
    try {
      request = window.indexedDB.open(name, databaseVersion);
    } catch (error) {
      callback(error);
      return;
    }
    request.onupgradeneeded = function () {
      var database = request.result;
      var store = database.objectStoreNames.contains(storeName)
        ? request.transaction.objectStore(storeName)
        : database.createObjectStore(storeName);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = function () { callback(null, request.result); };
    request.onerror = function (event) {
      event.preventDefault();
      callback(request.error || new Error('the storage could not be opened'));
    };
    request.onblocked = function () { callback(new Error('the storage is blocked by another page')); };
  }

  // The folder `root` of the page's file system, kept in the storage.
  function Folder(root) {
    this.root = root;
    this.known = {};
    this.database = null;
  }

  Folder.prototype.open = function (callback) {
    var folder = this;
    if (this.database) {
      callback(null);
      return;
    }
    openDatabase(this.root, function (error, database) {
      if (error) {
        callback(error);
        return;
      }
      folder.database = database;
      // Another version of the page wants the storage changed: this page lets it.
      database.onversionchange = function () {
        database.close();
        folder.database = null;
      };
      callback(null);
    });
  };

  // Brings the page's folder and the storage up to date with each other;
  // `callback(error, result)`, the result saying how many entries went out
  // and came in.
  Folder.prototype.sync = function (callback) {
    var folder = this;
    this.open(function (error) {
      if (error) {
        callback(error);
        return;
      }
      var transaction;
      try {
        transaction = folder.database.transaction([storeName], 'readwrite');
      } catch (failure) {
        folder.database = null;
        callback(failure);
        return;
      }
      var result = { sent: 0, taken: 0 };
      var failed = null;
      transaction.oncomplete = function () { callback(failed, result); };
      transaction.onabort = function () { callback(failed || transaction.error || new Error('aborted'), result); };
      var store = transaction.objectStore(storeName);
      var remote = {};
      store.index('timestamp').openKeyCursor().onsuccess = function (event) {
        var cursor = event.target.result;
        if (cursor) {
          remote[cursor.primaryKey] = cursor.key.getTime();
          cursor.continue();
          return;
        }
        try {
          folder.carryOut(store, folder.localTimes(), remote, result);
        } catch (failure) {
          failed = failure;
          transaction.abort();
        }
      };
    });
  };

  Folder.prototype.localTimes = function () { return localTimes(this.root); };

  Folder.prototype.carryOut = function (store, local, remote, result) {
    var known = this.known;
    var steps = plan(local, remote, known);
    steps.agreed.forEach(function (path) { setKnown(known, path, local[path]); });
    steps.push.forEach(function (path) {
      store.put(localEntry(path), path);
      known[path] = local[path];
      result.sent += 1;
    });
    steps.removeRemote.forEach(function (path) {
      store.delete(path);
      delete known[path];
      result.sent += 1;
    });
    // What comes in is taken only if the page has not changed it meanwhile
    // (the machine may run between the storage's answers); the next bringing
    // up to date settles it then.
    steps.pull.forEach(function (path) {
      store.get(path).onsuccess = function (event) {
        var entry = event.target.result;
        if (!entry || localTime(path) !== local[path]) return;
        writeLocal(path, entry);
        known[path] = entry.timestamp.getTime();
        result.taken += 1;
      };
    });
    steps.removeLocal.forEach(function (path) {
      try {
        removeLocal(path);
        delete known[path];
        result.taken += 1;
      } catch (error) {
        // A folder that still holds files stays.
      }
    });
  };

  function setKnown(known, path, time) {
    if (time === undefined) {
      delete known[path];
    } else {
      known[path] = time;
    }
  }

  return { plan: plan, Folder: Folder };
})();
